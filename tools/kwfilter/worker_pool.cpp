/*
 * Runs numbered tasks each in a forked child, at most nJobs at a time, and gathers each child's
 * text through a pipe. Start makes the pipe and forks. In the child, RunInWorker runs the task and
 * writes a length-prefixed reply. In the parent, RunWorkerTasks polls the open pipes and appends
 * bytes to each Running entry until end of file, when Finish reaps the child and decodes the
 * reply. wanted is asked before a task starts, and done is called as each task ends.
 */
#include "worker_pool.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// One child in flight: its pid, the read end of its pipe, its task index and the bytes read so
// far.
struct Running {
    pid_t pid;
    int fd;
    size_t index;
    std::string received;
};

// Keeps writing after short writes and retries on EINTR; false on an error or a zero-byte write.
bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= (size_t)n;
    }
    return true;
}

// The reply travels as its length (8 bytes, little-endian) and its bytes, so that a worker that
// dies halfway is told from one that finished.
[[noreturn]] void RunInWorker(const WorkerTasks& tasks, size_t index, int fd)
{
    // The worker's own lines (the library's default reporting) would break the parent's
    // output; everything it has to say travels back through the pipe.
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
    }
    std::string text = tasks.run(index);
    char head[8];
    uint64_t size = text.size();
    // For example, a size of 300 (0x12C) gives head bytes 0x2C and 0x01, then six zeros.
    for (int i = 0; i < 8; ++i) head[i] = (char)(size >> (8 * i));
    bool sent = WriteAll(fd, head, sizeof head) && WriteAll(fd, text.data(), text.size());
    // _exit keeps the child from running exit handlers or flushing stdio buffers it inherited from
    // the parent.
    _exit(sent ? 0 : 1);
}

pid_t Start(const WorkerTasks& tasks, size_t index, int* pFd)
{
    int p[2];
    if (pipe(p) != 0) return -1;
    // Flushed before fork so buffered output is not written a second time by the child.
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = fork();
    if (pid < 0) {
        int saved = errno;
        close(p[0]);
        close(p[1]);
        errno = saved;
        return -1;
    }
    if (pid == 0) {
        close(p[0]);
        RunInWorker(tasks, index, p[1]);
    }
    // The parent drops its copy of the write end so that reads see end of file once the child has
    // exited.
    close(p[1]);
    *pFd = p[0];
    return pid;
}

WorkerReply Finish(const WorkerTasks& tasks, Running& r)
{
    close(r.fd);
    int status = 0;
    // The child is reaped even when its reply is whole, so no finished child is left unreaped.
    while (waitpid(r.pid, &status, 0) < 0 && errno == EINTR) {
    }
    WorkerReply reply;
    if (r.received.size() >= 8) {
        uint64_t size = 0;
        for (int i = 0; i < 8; ++i) size |= (uint64_t)(unsigned char)r.received[(size_t)i] << (8 * i);
        // Whole only if the header's count equals the bytes after it; a child that died mid-write
        // leaves fewer.
        if (size == r.received.size() - 8) {
            reply.bReplied = true;
            reply.strText = r.received.substr(8);
            return reply;
        }
    }
    if (WIFSIGNALED(status))
        reply.strText = std::string("the ") + tasks.pszWorker + " stopped on signal " + strsignal(WTERMSIG(status));
    else
        reply.strText = std::string("the ") + tasks.pszWorker + " ended without a result";
    return reply;
}

} // namespace

void RunWorkerTasks(const WorkerTasks& tasks)
{
    // An nJobs below 1 still runs one task at a time.
    const long jobs = std::max(tasks.nJobs, 1L);
    size_t next = 0;
    std::vector<Running> running;
    std::vector<pollfd> fds;
    for (;;) {
        while (next < tasks.nCount && (long)running.size() < jobs) {
            size_t i = next++;
            // A skipped task takes no slot, so the loop goes straight on to the next index.
            if (tasks.wanted && !tasks.wanted(i)) continue;
            int fd = -1;
            pid_t pid = Start(tasks, i, &fd);
            if (pid < 0) {
                WorkerReply reply;
                reply.strText = std::string("cannot start a ") + tasks.pszWorker + ": " + std::strerror(errno);
                tasks.done(i, reply);
                continue;
            }
            running.push_back({pid, fd, i, {}});
        }
        if (running.empty()) {
            if (next >= tasks.nCount) return;
            continue;
        }
        // Replies are read as they come, so that none is held up by a full pipe.
        fds.clear();
        for (const Running& r : running) fds.push_back({r.fd, POLLIN, 0});
        if (poll(fds.data(), (nfds_t)fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            std::perror("kwfilter: poll");
            std::abort();
        }
        // Walks backwards so that erasing entry k keeps the lower indices of fds and running
        // aligned.
        for (size_t k = fds.size(); k-- > 0;) {
            if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) continue;
            Running& r = running[k];
            char chunk[65536];
            ssize_t n = read(r.fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n > 0) {
                r.received.append(chunk, (size_t)n);
                continue;
            }
            // A read of zero bytes (end of file) or an error other than EINTR ends this task.
            WorkerReply reply = Finish(tasks, r);
            size_t index = r.index;
            running.erase(running.begin() + (std::ptrdiff_t)k);
            tasks.done(index, reply);
        }
    }
}

long DefaultWorkerJobs()
{
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n < 1 ? 1 : n;
}

// Rejects null, trailing characters such as "4x", and values outside 1 to 256; jobs is left
// unchanged on failure.
bool ParseWorkerJobs(const char* value, long& jobs)
{
    char* end = nullptr;
    long v = value ? std::strtol(value, &end, 10) : 0;
    if (!value || *end || v < 1 || v > 256) return false;
    jobs = v;
    return true;
}

ProgressLine::ProgressLine(const char* pszDoing, size_t nTotal)
    : m_pszDoing(pszDoing), m_nTotal(nTotal), m_bTerminal(isatty(STDERR_FILENO))
{
}

void ProgressLine::Update(size_t nDone, size_t nFailed)
{
    if (!m_bTerminal) return;
    // \r returns to the start of the line and \033[K clears it, so a shorter line leaves no
    // leftover characters.
    std::fprintf(stderr, "\r\033[K%s: %zu of %zu done, %zu failed", m_pszDoing, nDone, m_nTotal, nFailed);
    std::fflush(stderr);
}

void ProgressLine::Finish()
{
    if (m_bTerminal) std::fprintf(stderr, "\n");
}
