// The worker processes behind batch conversion and the gallery.
#include "worker_pool.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <unistd.h>

TEST(WorkerPool, EveryTaskEndsWithItsReplyOrWhyThereIsNone)
{
    WorkerTasks tasks;
    tasks.nCount = 6;
    tasks.nJobs = 2;
    tasks.pszWorker = "tester";
    // Task 3 is left out, so only five of the six tasks end in done.
    tasks.wanted = [](size_t i) { return i != 3; };
    tasks.run = [](size_t i) -> std::string {
        // Tasks run in worker processes, since killing or ending one does not stop the test. Task
        // 1 dies on a signal.
        if (i == 1) raise(SIGKILL);
        // Task 2 ends its process without returning a reply.
        if (i == 2) _exit(0);
        // More than a pipe holds: the parent must read while the worker writes.
        if (i == 4) return std::string(1 << 20, 'x') + "end";
        std::printf("the worker's own output goes nowhere\n");
        // The embedded NUL shows that a reply is carried by its length, not as a C string.
        return "reply " + std::to_string(i) + std::string(1, '\0') + "after a NUL";
    };
    std::map<size_t, WorkerReply> replies;
    int calls = 0;
    // Called once for each wanted task, whether it replied or failed. The failure messages name
    // the worker by pszWorker.
    tasks.done = [&](size_t i, const WorkerReply& r) {
        ++calls;
        replies[i] = r;
    };
    RunWorkerTasks(tasks);

    EXPECT_EQ(5, calls);
    EXPECT_FALSE(replies.count(3)) << "a task left out was run";
    for (size_t i : {0, 5}) {
        EXPECT_TRUE(replies[i].bReplied);
        EXPECT_EQ("reply " + std::to_string(i) + std::string(1, '\0') + "after a NUL", replies[i].strText);
    }
    EXPECT_FALSE(replies[1].bReplied);
    EXPECT_EQ("the tester stopped on signal Killed", replies[1].strText);
    EXPECT_FALSE(replies[2].bReplied);
    EXPECT_EQ("the tester ended without a result", replies[2].strText);
    EXPECT_TRUE(replies[4].bReplied);
    // 1 MiB of 'x' plus "end" is 1048579 bytes, received whole.
    EXPECT_EQ((1u << 20) + 3, replies[4].strText.size());
    EXPECT_EQ("end", replies[4].strText.substr(1 << 20));
}

TEST(WorkerPool, JobsOption)
{
    struct Case {
        const char* value;
        bool ok;
        long jobs;
    } cases[] = {{"1", true, 1}, {"256", true, 256}, {"0", false, 7}, {"257", false, 7},
                 {"2x", false, 7}, {"", false, 7},   {nullptr, false, 7}};
    for (const auto& c : cases) {
        long jobs = 7;
        EXPECT_EQ(c.ok, ParseWorkerJobs(c.value, jobs)) << (c.value ? c.value : "(none)");
        EXPECT_EQ(c.jobs, jobs);
    }
}
