// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "clioptiontable.h"

#include "record/applyrangekind.h"

#include <QString>
#include <QStringList>

#include <optional>

// The command line, read and checked. Every setting is optional: what is not given
// keeps the default (add) or the found value (update).
class CliOptions
{
public:
    enum class Command { Add, Update, Remove, Show, Help, Version };

    struct Rgb
    {
        int red;
        int green;
        int blue;
    };

    // Reads the arguments after the program name, the settings file and the list of
    // further inputs. False with *error (one line, no prefix) on any usage error.
    bool parse(const QStringList &arguments, QString *error);
    static QString helpText();
    static QString usageLine();

    // Whether any look, placement or source setting was given (not the pages).
    bool hasSettings() const { return !m_settingNames.isEmpty() || !likePath.isEmpty(); }
    bool changesFiles() const
    {
        return command == Command::Add || command == Command::Update || command == Command::Remove;
    }
    // Where the result of `input` is written: -o, under --output-dir, or the input itself.
    QString targetFor(const QString &input) const;

    Command command = Command::Help;
    QStringList inputs; // in the order given, the command line's first
    QString output;     // -o: one input only; empty: see targetFor()
    QString outputDir;
    bool inPlace = false;
    bool incremental = false; // append an update to the input's bytes
    QString password;
    int jobs = 0; // 0: one per core
    bool deterministic = false;
    bool quiet = false;
    bool verbose = false;
    QString reportPath;
    QString likePath; // --like: another document's background

    std::optional<Rgb> color;
    std::optional<QString> image;
    std::optional<QString> pdf;             // a page of this PDF file
    std::optional<int> pdfPage;             // 1-based, for every page
    std::optional<int> pdfMapping;          // 1 cycle, 2 repeat-last (PdfPageSource's values)
    std::optional<int> rotation;            // degrees, -360..360, counter-clockwise
    std::optional<int> opacityPercent;      // 0..100
    std::optional<int> scalePercent;        // 1..1000, of the page (or of the picture, see below)
    bool relativeScale = true;              // false only from a settings file: scale is of the source's own size
    std::optional<int> verticalAlignItem;   // 0 top, 1 center, 2 bottom
    std::optional<int> horizontalAlignItem; // 0 left, 1 center, 2 right
    std::optional<int> verticalOffset;      // -1000..1000
    std::optional<int> horizontalOffset;    // -1000..1000
    std::optional<int> unitItem;            // index in the dialog's unit list
    std::optional<ApplyRangeKind> pageKind;
    QString pageText; // for ApplyCustomPages, in the model's page grammar

    // The choices of --unit, --valign and --halign, in the order of the dialog's lists.
    static QStringList unitNames();
    static QStringList verticalAlignNames();
    static QStringList horizontalAlignNames();
    // The choices of --pdf-pages, for mapping 1 and 2.
    static QStringList pdfMappingNames();

private:
    bool parseArguments(const QStringList &arguments, QString *error);
    // *answered: --help or --version was given, which answer at once.
    bool takeArguments(const QStringList &arguments, QStringList *positional, bool *answered, QString *error);
    bool takeOption(const CliOptionEntry &entry, const QString &value, QString *error);
    // True for --help and --version.
    bool takeSwitch(const CliOptionEntry &entry);
    bool takeCommand(const QStringList &positional, QString *error);
    bool readFilesFrom(QString *error);
    bool readSettingsFile(QString *error);
    bool checkTargets(QString *error) const;
    bool checkApplies(QString *error) const;
    bool checkPdfOptions(QString *error) const;

    QStringList m_settingNames; // the settings given, as written, for messages
    QString m_filesFrom;
    QString m_settingsPath;
};
