#pragma once

#include "clipagelist.h"

#include "model/applyrangekind.h"

#include <QString>
#include <QStringList>

#include <optional>

// The command line, read and checked. Every setting is optional: what is not given
// keeps the default (add) or the found value (update).
class CliOptions
{
public:
    enum class Command { Add, Update, Remove, Show, Help };

    struct Rgb
    {
        int red;
        int green;
        int blue;
    };

    // Reads the arguments after the program name. False with *error (one line, no
    // prefix) on any usage error.
    bool parse(const QStringList &arguments, QString *error);
    static QString helpText();
    static QString usageLine();

    // Whether any look, placement or source setting was given (not the pages).
    bool hasSettings() const { return !m_settingNames.isEmpty(); }

    Command command = Command::Help;
    QString input;
    QString output;        // empty: write back to the input
    QString password;

    std::optional<Rgb> color;
    std::optional<QString> image;
    std::optional<int> rotation;        // degrees, -360..360, counter-clockwise
    std::optional<int> opacityPercent;  // 0..100
    std::optional<int> scalePercent;    // 1..1000, of the page
    std::optional<int> verticalAlignItem;   // 0 top, 1 center, 2 bottom
    std::optional<int> horizontalAlignItem; // 0 left, 1 center, 2 right
    std::optional<int> verticalOffset;      // -1000..1000
    std::optional<int> horizontalOffset;    // -1000..1000
    std::optional<int> unitItem;        // index in the dialog's unit list
    std::optional<ApplyRangeKind> pageKind;
    CliPageList pageList;               // for ApplyCustomPages

    // The unit names in the order of the dialog's unit list.
    static const QStringList &unitNames();
    static const QStringList &verticalAlignNames();
    static const QStringList &horizontalAlignNames();

private:
    bool takeOption(const QString &name, const QString &value, QString *error);
    bool checkApplies(QString *error) const;

    QStringList m_settingNames; // the settings given, as written, for messages
    bool m_outputGiven = false;
};
