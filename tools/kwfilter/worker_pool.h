// Tasks run each in a process of its own, forked from this one, a few at a time.
//
// The library's settings, last error code, message handler and the condensed designs' stagger
// counters are process-wide: a fresh copy of this process per task keeps tasks from racing on
// them, makes each result independent of how many run at once and in which order, and keeps a
// task that crashes from taking the others with it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

struct WorkerReply {
    bool bReplied = false; // the task's text arrived whole; otherwise strText says why not
    std::string strText;
};

struct WorkerTasks {
    size_t nCount = 0;
    long nJobs = 1;                  // processes at once
    const char* pszWorker = "worker"; // names the process in the texts of failures
    // In this process, when task i's turn comes: false leaves it out (done is not called).
    std::function<bool(size_t)> wanted;
    // In the worker process, whose standard output and error are discarded: the text to send
    // back.
    std::function<std::string(size_t)> run;
    // In this process, as each task ends, in the order they end.
    std::function<void(size_t, const WorkerReply&)> done;
};

// Runs every task and returns when all have ended.
void RunWorkerTasks(const WorkerTasks& tasks);

// One job per core.
long DefaultWorkerJobs();
// Reads --jobs N (1 to 256) into jobs; false for a value out of range.
bool ParseWorkerJobs(const char* value, long& jobs);

// The count of tasks done and failed on one line of a terminal, redrawn as they end. Off a
// terminal it draws nothing and the caller prints a line per task.
class ProgressLine {
public:
    ProgressLine(const char* pszDoing, size_t nTotal);
    bool OnTerminal() const { return m_bTerminal; }
    void Update(size_t nDone, size_t nFailed);
    // Ends the line, so that what follows starts on one of its own.
    void Finish();

private:
    const char* m_pszDoing;
    size_t m_nTotal;
    bool m_bTerminal;
};
