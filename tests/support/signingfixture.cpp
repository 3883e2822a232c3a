// SPDX-License-Identifier: GPL-3.0-or-later
#include "signingfixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

namespace {

// Drives certutil and pdfsig as child processes around one NSS database. setUp() creates the
// database and a self-signed certificate under this nickname; sign() finds the key by the same
// nickname, so it needs a successful setUp() first. verify() returns pdfsig's raw report, which
// allValid() then judges. Failures of the tools carry their output back in the error text.
const char *const kNickname = "throwaway";

// True only when the program started, ended normally within 120 seconds and returned 0. `output`
// is filled in either case, with error output merged in, so callers can quote it.
bool run(const QString &program, const QStringList &arguments, QString *output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(120000);
    *output = QString::fromLocal8Bit(process.readAll());
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

// Only composes the name; the folder "nss" is made in setUp(). For "/tmp/a" the database is
// "sql:/tmp/a/nss", where the prefix selects the SQLite format of NSS.
SigningFixture::SigningFixture(const QString &folder)
    : m_folder(folder), m_database(QStringLiteral("sql:") + QDir(folder).filePath(QStringLiteral("nss")))
{
}

bool SigningFixture::available(QString *why)
{
    // Stops at the first missing tool, so *why names just one even when both are absent.
    for (const char *tool : {"pdfsig", "certutil"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            *why = QStringLiteral("%1 is not installed (scripts/install-deps.sh installs it)").arg(QLatin1String(tool));
            return false;
        }
    }
    return true;
}

bool SigningFixture::setUp(QString *error)
{
    const QDir folder(m_folder);
    // certutil -N does not create the folder, so it has to exist first.
    folder.mkpath(QStringLiteral("nss"));
    QString output;
    // The empty password keeps certutil from asking for one, which nobody could answer here.
    if (!run(QStringLiteral("certutil"), {"-N", "-d", m_database, "--empty-password"}, &output)) {
        *error = QStringLiteral("certutil -N: ") + output;
        return false;
    }
    // certutil takes its randomness from a file.
    QFile noise(folder.filePath(QStringLiteral("noise")));
    if (!noise.open(QIODevice::WriteOnly))
        return false;
    // 16 words of 4 bytes make 64 bytes of noise.
    for (int i = 0; i < 16; ++i) {
        const quint32 word = QRandomGenerator::system()->generate();
        noise.write(reinterpret_cast<const char *>(&word), sizeof word);
    }
    // Flushes the buffered bytes to disk; certutil opens the file by name next and would otherwise
    // find it short or empty.
    noise.close();
    // -x makes the certificate its own issuer, and the CT trust flags let it be accepted as an
    // authority, without which its signatures would not chain to a trusted root. -z takes the
    // noise file in place of typed keys.
    if (!run(QStringLiteral("certutil"), {"-S",     "-n",  kNickname, "-s",   "CN=Throwaway Test Signer",
                                          "-x",     "-t",  "CT,C,C",  "-d",   m_database,
                                          "-k",     "rsa", "-g",      "2048", "-Z",
                                          "SHA256", "-v",  "12",      "-z",   noise.fileName()},
             &output)) {
        *error = QStringLiteral("certutil -S: ") + output;
        return false;
    }
    return true;
}

bool SigningFixture::sign(const QString &in, const QString &out, QString *error) const
{
    QString output;
    // An exit code of 0 is not enough: the signed file must exist too.
    if (!run(QStringLiteral("pdfsig"), {"-add-signature", "-nssdir", m_database, "-nick", kNickname, in, out}, &output)
        || !QFile::exists(out)) {
        *error = QStringLiteral("pdfsig -add-signature: ") + output;
        return false;
    }
    return true;
}

QString SigningFixture::verify(const QString &pdf) const
{
    QString output;
    // The exit code is ignored, so the report comes back even when pdfsig fails.
    run(QStringLiteral("pdfsig"), {"-nssdir", m_database, pdf}, &output);
    return output;
}

bool SigningFixture::allValid(const QString &report)
{
    // The longer text contains the shorter, so the counts match only when each signature is valid.
    // Two signatures with one valid give 2 against 1, hence false; a report without signatures
    // gives 0 and is false as well.
    const int signatures = report.count(QStringLiteral("Signature Validation:"));
    return signatures > 0 && report.count(QStringLiteral("Signature Validation: Signature is Valid.")) == signatures;
}
