#pragma once

#include <QByteArray>

struct BackgroundParams;

// A found background's settings as the command line names them, as one JSON object:
// the numbers are the ones the settings dialog would show for the same record.
class CliSettingsJson
{
public:
    static QByteArray toJson(const BackgroundParams &record);
};
