#pragma once

#include "clifilejob.h"
#include "cliprogressbar.h"

#include <QString>

#include <vector>

class CliOptions;

// Runs the command over every input, several at a time, each file with its own job and
// document. Prints what each file came to in the order of the inputs, counts the files
// on a terminal, writes the report and gives the worst exit status of all the files.
class CliBatch
{
public:
    CliBatch(const CliOptions &options, bool terminal); // borrows options
    int run();

    static void printMessage(const QString &message);

private:
    int jobCount() const;
    // Runs every input; `done` is called on this thread for each result, in input order.
    template <class Done>
    void runJobs(CliPicture *picture, const CliLikeSource *like, Done done);
    void print(const CliFileResult &result);

    const CliOptions &m_options;
    bool m_several;
    bool m_terminal;
    CliProgressBar m_counter;
};
