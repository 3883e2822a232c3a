#pragma once

#include <QPair>
#include <QString>
#include <QVector>

#include <cstdint>

// Runs one host prompt built from (key, value) texts, in the order given.
class KHostPrompt
{
public:
    using Entries = QVector<QPair<QString, QString>>;

    // True when the host made and ran the prompt; *answer then holds its answer code.
    static bool run(const Entries &entries, int32_t *answer);
};
