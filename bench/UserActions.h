// velmora_useractions: the program as a user meets it. Each run is a fresh process that
// starts the program as from the command line with the plan named (the program's own
// main, UserActionsProgram.cpp) and drives the real main window with keys and clicks
// (UserActionsDriver.cpp); the parent process starts the runs and prints the medians
// (UserActionsMain.cpp).
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// One user action as a run measured it. Times in milliseconds; -1 where the action has
// no such figure.
struct RUserAction {
    QString Name;
    double StallMs = -1;      // the longest time the main event loop answered no ping
    double CompleteMs = -1;   // from the input (the process start for the open) until the
                              // picture was complete
    double MainCpuMs = -1;    // CPU of the main thread over the same span
    double CpuMs = -1;        // CPU of the whole process over it
    double Faults = -1;       // minor page faults of the process over it
};

// The line a run prints for each action, and its reading back: "ACTION\t" and the fields.
QString ActionLine(const RUserAction& a);
bool ParseActionLine(const QString& line, RUserAction& a);

// What the parent hands each run on its command line.
struct RUserRun {
    QString ProgramFolder;           // a copy of data/ with the bench's user folder in it
    QString Plan;                    // the plan file opened as from the command line
    std::int64_t StartNs = 0;        // CLOCK_MONOTONIC when the parent started the run
    int PauseMs = 1000;              // the user's pause between actions
    int PanPauseMs = 300;            // between the pans of the run of five
    int TimeoutMs = 600000;          // an action not complete by then fails the run
    bool Trace = false;              // each step named on standard error as it starts
};

// The user and computer names of the runs, whose user folder the parent makes so that
// the program does not greet a new user.
inline const char* BenchUserName = "bench";
inline const char* BenchComputerName = "bench-pc";

// The run's side: the program started with the plan and driven; the actions printed on
// standard output. The exit code is the program's, or 3 when an action failed.
int RunUserActions(const RUserRun& run, const char* argv0);

// The program's own main under another name (UserActionsProgram.cpp).
int VelmoraProgramMain(int argc, char** argv);

// CLOCK_MONOTONIC in nanoseconds: one clock for the parent and its runs.
std::int64_t MonotonicNs();
