// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Signs PDFs at test time with poppler's pdfsig and a throw-away key: a private NSS
// database with one self-signed certificate, made with certutil in a folder of the
// test's own. Nothing is kept beyond the folder.
class SigningFixture
{
public:
    // `folder` must exist and is the caller's (a QTemporaryDir).
    explicit SigningFixture(const QString &folder);

    // Whether pdfsig and certutil are installed; *why names what is missing.
    static bool available(QString *why);
    // Makes the database and the key; false with *error when a tool failed.
    bool setUp(QString *error);
    // Writes `in`, signed, to `out`.
    bool sign(const QString &in, const QString &out, QString *error) const;
    // What pdfsig says of `pdf`'s signatures.
    QString verify(const QString &pdf) const;
    // Whether pdfsig's report says every signature is valid (and there is one).
    static bool allValid(const QString &report);

private:
    QString m_folder;
    QString m_database; // "sql:<folder>/nss"
};
