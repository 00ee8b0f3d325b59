// kwfilter convert IN... --to EXT: converts many designs at once, each file in a worker
// process of its own (worker_pool.h).
#include "batch_convert.h"

#include "cli.h"
#include "core/part_set.h"
#include "design_io.h"
#include "worker_pool.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <map>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// One input and the output name PlanJobs chose for it; a non-empty refusal makes the wanted
// callback skip the job and report the refusal as a failure.
struct Job {
    std::string in;
    std::string out;
    std::string refusal;  // set when the file is not converted at all
};

// The character values travel as the first byte of a worker's reply text, so done can cast that
// byte straight back; any other first byte is read as no result.
enum class Outcome : char { Converted = 'c', Split = 's', Failed = 'f' };

// Starts as Failed, so a refused job, or one whose reply is not recognised, counts as failed
// without any further setting.
struct Result {
    Outcome outcome = Outcome::Failed;
    std::string message;
};

std::string Lower(std::string s)
{
    for (char& c : s) c = (char)std::tolower((unsigned char)c);
    return s;
}

// Returns the dot and what follows it, lower-cased, so "dir.v2/Rose.PES" gives ".pes"; a dot
// before the last slash belongs to a folder, so "dir.v2/rose" gives "".
std::string Extension(const std::string& path)
{
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    return Lower(path.substr(dot));
}

// Drops the folder and only the last extension, so "a/rose.tar.pes" gives "rose.tar"; a name whose
// only dot leads it, like ".hidden", is kept whole.
std::string Stem(const std::string& path)
{
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// No slash gives ".", and "/rose.pes" gives "/" rather than an empty folder.
std::string Folder(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// An empty or "." folder returns the bare name, so an output beside a relative input stays
// "rose.pes" rather than "./rose.pes"; a trailing slash is not doubled.
std::string JoinPath(const std::string& dir, const std::string& name)
{
    if (dir.empty() || dir == ".") return name;
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// stat follows symbolic links, so a link to a folder counts as a folder.
bool IsFolder(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The same file as far as the file system can tell: the same device and inode, or the
// same absolute name where the file does not exist yet.
std::string Identity(const std::string& path)
{
    struct stat st;
    char buf[64];
    // An existing file becomes "i" plus device and inode, so hard links and different spellings of
    // one path match; a missing file becomes "p" plus its resolved folder and name, so
    // "out/../rose.pes" and "rose.pes" match. The two prefixes keep the two kinds apart.
    if (stat(path.c_str(), &st) == 0) {
        std::snprintf(buf, sizeof buf, "i%llu:%llu", (unsigned long long)st.st_dev, (unsigned long long)st.st_ino);
        return buf;
    }
    char dir[PATH_MAX];
    std::string id(1, 'p');
    // When the folder cannot be resolved, the path is used as written, so two spellings of it do
    // not match.
    if (realpath(Folder(path).c_str(), dir)) {
        size_t slash = path.rfind('/');
        id += JoinPath(dir, slash == std::string::npos ? path : path.substr(slash + 1));
    } else {
        id += path;
    }
    return id;
}

// A design file the library reads, by its extension.
bool IsDesignFile(const std::string& name)
{
    // A name counts when FindFormat knows its extension and that format has create set or one of
    // the two nSource values tested.
    const FormatInfo* f = FindFormat(name.c_str());
    return f && (f->create || f->nSource == 13 || f->nSource == 14);
}

// The files of a folder that are designs, by name. The members of a part set after the
// first are left out: the first (base_A.ext) is read as the whole set.
std::vector<std::string> FolderDesigns(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            // A leading dot skips the "." and ".." entries and hidden files.
            if (name[0] == '.' || !IsDesignFile(name)) continue;
            if (IsFolder(JoinPath(dir, name))) continue;
            names.push_back(name);
        }
        closedir(d);
    }
    // Sorting makes the input order, and so the output order, independent of the order readdir
    // returns.
    std::sort(names.begin(), names.end());
    // Lower-cased names let the set-member test below ignore case.
    std::set<std::string> lower;
    for (const auto& n : names) lower.insert(Lower(n));
    std::vector<std::string> out;
    for (const auto& n : names) {
        size_t len = n.size();
        bool laterMember = false;
        // Counting back over a four-character extension such as ".pes": for rose_B.pes, '_' sits
        // six from the end and the letter B five from the end; the file is dropped only when
        // rose_a.pes exists in any case, so rose_A.pes and rose_B.pes leave rose_A.pes, while
        // rose_B.pes alone is kept.
        if (len >= 6 && n[len - 6] == '_' && std::isalpha((unsigned char)n[len - 5]) &&
            std::tolower((unsigned char)n[len - 5]) != 'a') {
            std::string first = Lower(n);
            first[len - 5] = 'a';
            laterMember = lower.count(first) > 0;
        }
        if (!laterMember) out.push_back(JoinPath(dir, n));
    }
    return out;
}

// Output names: the input's name with the new extension, in the output folder (or beside
// the input). A set read from base_A.ext is written as base.ext. Inputs that would give the
// same name keep their old extension in it (rose_dst.pes, rose_exp.pes).
std::vector<Job> PlanJobs(const std::vector<std::string>& inputs, const std::string& outDir, const std::string& ext)
{
    std::vector<Job> jobs;
    // How many inputs map to each lower-cased output name.
    std::map<std::string, int> uses;
    // The output path without its extension, in the output folder or beside the input; for a set
    // name the last two characters of the stem go, so rose_A becomes rose.
    auto baseOf = [&](const std::string& in) {
        std::string stem = Stem(in);
        if (partset::IsSetName(in.c_str())) stem.resize(stem.size() - 2);
        return JoinPath(outDir.empty() ? Folder(in) : outDir, stem);
    };
    // Counting every input before naming any means both colliding inputs get a suffix, not only
    // the later one.
    for (const auto& in : inputs) ++uses[Lower(baseOf(in) + ext)];
    std::set<std::string> inputIds;
    // All input identities are gathered first, so an output may not replace any input, even one
    // converted later.
    for (const auto& in : inputs) inputIds.insert(Identity(in));
    for (const auto& in : inputs) {
        Job j;
        j.in = in;
        std::string base = baseOf(in);
        // rose.dst and rose.exp converted --to .pes both give rose.pes, counted twice, and so
        // become rose_dst.pes and rose_exp.pes.
        if (uses[Lower(base + ext)] > 1) {
            base += '_';
            base += Extension(in).substr(1);
        }
        j.out = base + ext;
        // Neither the file nor any part of a set written for it may replace an input.
        bool clash = inputIds.count(Identity(j.out)) > 0;
        // The part names for k from 0 below kMaxParts are checked as well, stopping at the first
        // clash.
        for (int k = 0; k < partset::kMaxParts && !clash; ++k)
            clash = inputIds.count(Identity(partset::PartName(j.out.c_str(), k))) > 0;
        // A refused job stays in the list, so it is counted and listed as failed.
        if (clash) {
            j.refusal = "the output ";
            j.refusal += j.out;
            j.refusal += " would overwrite an input; not converted";
        }
        jobs.push_back(j);
    }
    return jobs;
}

// ---- the worker

std::string* g_pMessages = nullptr;
// Set by CollectMessage when the split warning arrives, and reset for each job in ConvertOne.
bool g_bSplit = false;

// The split warning only sets g_bSplit and is not kept as a message; every other text is appended,
// joined by "; ".
void CollectMessage(const char* text, const char* caption)
{
    if (caption && !std::strcmp(caption, "Warning") && text && std::strstr(text, "will be split into multiple files")) {
        g_bSplit = true;
        return;
    }
    if (!g_pMessages) return;
    if (!g_pMessages->empty()) *g_pMessages += "; ";
    *g_pMessages += text ? text : "";
}

// The handler and message settings are installed before loading, so messages raised while reading
// and writing collect into this call's local string.
Result ConvertOne(const Job& job)
{
    Result r;
    std::string messages;
    g_pMessages = &messages;
    g_bSplit = false;
    SetMessageBoxHandler(&CollectMessage);
    GetSetup()->m_bShowMessages = 1;
    GetSetup()->m_bMessageThread = 0;
    SetMessageBoxesSynchronous(true);

    LoadedDesign d;
    // Collected messages take precedence; without any, the error number in m_nLastError is
    // reported.
    if (!LoadDesign(job.in.c_str(), d)) {
        r.message = messages.empty() ? "the design could not be read (error " + std::to_string(GetSetup()->m_nLastError) + ")"
                                     : messages;
        return r;
    }
    // Cleared after a good load, so a failed save reports only the messages raised while saving.
    messages.clear();
    if (!SaveDesign(job.out.c_str(), d.Object())) {
        r.message = messages.empty() ? "the design could not be written (error " + std::to_string(GetSetup()->m_nLastError) + ")"
                                     : messages;
        return r;
    }
    // Split when the split warning came during saving, otherwise Converted.
    r.outcome = g_bSplit ? Outcome::Split : Outcome::Converted;
    return r;
}

// Returns 2, the status for a usage error.
int Usage(const char* why)
{
    if (why) std::fprintf(stderr, "kwfilter convert: %s\n", why);
    std::fprintf(stderr, "usage: kwfilter convert IN OUT\n       kwfilter convert IN... --to EXT [--out DIR] [--jobs N]\n");
    return 2;
}

} // namespace

// True when any argument after argv[0] is exactly --to or begins with --to=.
bool IsBatchConvert(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--to") || !std::strncmp(argv[i], "--to=", 5)) return true;
    return false;
}

int RunBatchConvert(int argc, char** argv)
{
    std::vector<std::string> args;
    std::string ext, outDir;
    long jobsWanted = DefaultWorkerJobs();
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* opt) { return cli::OptionValue(argc, argv, i, opt); };
        // A prefix test lets "--to=pes" reach OptionValue, which takes opt=VALUE or a separate
        // VALUE and then moves i past it.
        if (a.rfind("--to", 0) == 0) {
            const char* v = value("--to");
            if (!v) return Usage("--to needs an extension");
            ext = v;
        } else if (a.rfind("--out", 0) == 0) {
            const char* v = value("--out");
            if (!v) return Usage("--out needs a folder");
            outDir = v;
        } else if (a.rfind("--jobs", 0) == 0) {
            if (!ParseWorkerJobs(value("--jobs"), jobsWanted)) return Usage("--jobs needs a number from 1 to 256");
        } else if (a.size() > 1 && a[0] == '-') {
            return Usage(("unknown option " + a).c_str());
        } else {
            args.push_back(a);
        }
    }
    if (args.empty()) return Usage("needs at least one input file or folder");
    // "pes", ".pes" and "PES" all become ".pes".
    if (!ext.empty() && ext[0] != '.') ext.insert(0, 1, '.');
    ext = Lower(ext);
    // FindFormat takes a file name, so the extension is looked up through the name "x" plus the
    // extension.
    std::string probe = "x";
    probe += ext;
    const FormatInfo* target = FindFormat(probe.c_str());
    if (!target || !target->bWrites) return Usage(("no format writes " + ext).c_str());

    std::vector<std::string> inputs;
    for (const auto& a : args) {
        // A folder expands to its design files; a file named directly is taken as it is, whatever
        // its extension, and any trouble reading it shows up as that job's failure.
        if (IsFolder(a)) {
            auto found = FolderDesigns(a);
            inputs.insert(inputs.end(), found.begin(), found.end());
        } else {
            inputs.push_back(a);
        }
    }
    if (!outDir.empty()) {
        // Only the last folder level is created; EEXIST is accepted here, and an existing
        // non-folder is then caught by IsFolder.
        if (mkdir(outDir.c_str(), 0777) != 0 && errno != EEXIST) {
            std::fprintf(stderr, "kwfilter convert: cannot create %s: %s\n", outDir.c_str(), std::strerror(errno));
            return 1;
        }
        if (!IsFolder(outDir)) return Usage((outDir + " is not a folder").c_str());
    }
    std::vector<Job> jobs = PlanJobs(inputs, outDir, ext);

    ProgressLine line("converting", jobs.size());
    std::vector<Result> results(jobs.size());
    size_t done = 0, failed = 0;
    // Called once per job, either from wanted for a refusal or from done; on a terminal it updates
    // the progress line, otherwise it prints one line per job.
    auto progress = [&](size_t i) {
        const Result& r = results[i];
        ++done;
        if (r.outcome == Outcome::Failed) ++failed;
        if (line.OnTerminal()) {
            line.Update(done, failed);
        } else if (r.outcome == Outcome::Failed) {
            std::printf("failed     %s: %s\n", jobs[i].in.c_str(), r.message.c_str());
        } else {
            std::printf("%s %s -> %s\n", r.outcome == Outcome::Split ? "split     " : "converted ", jobs[i].in.c_str(),
                        jobs[i].out.c_str());
        }
    };
    WorkerTasks tasks;
    tasks.nCount = jobs.size();
    tasks.nJobs = jobsWanted;
    tasks.pszWorker = "converter";
    // A refused job is reported at once and never handed to a worker.
    tasks.wanted = [&](size_t i) {
        if (jobs[i].refusal.empty()) return true;
        results[i].message = jobs[i].refusal;
        progress(i);
        return false;
    };
    // Runs in the worker; the reply is the outcome byte followed by at most 4000 characters of
    // message.
    tasks.run = [&](size_t i) {
        Result r = ConvertOne(jobs[i]);
        std::string text(1, (char)r.outcome);
        text.append(r.message, 0, 4000);
        return text;
    };
    // An unrecognised reply leaves the outcome Failed: a reply without a valid first byte becomes
    // "ended without a result", and with no reply the pool's text becomes the message.
    tasks.done = [&](size_t i, const WorkerReply& reply) {
        Result& r = results[i];
        const std::string& text = reply.strText;
        if (reply.bReplied && !text.empty() && (text[0] == 'c' || text[0] == 's' || text[0] == 'f')) {
            r.outcome = (Outcome)text[0];
            r.message = text.substr(1);
        } else {
            r.message = reply.bReplied ? "the converter ended without a result" : text;
        }
        progress(i);
    };
    RunWorkerTasks(tasks);
    line.Finish();

    // Failures are already counted in progress; here only the successes are counted.
    size_t converted = 0, split = 0;
    for (const auto& r : results) {
        if (r.outcome == Outcome::Converted) ++converted;
        if (r.outcome == Outcome::Split) ++split;
    }
    std::printf("converted %zu, split into part sets %zu, failed %zu (of %zu)\n", converted, split, failed, jobs.size());
    // Failures are listed again after the summary, so they stay visible when the progress went to
    // a terminal line.
    for (size_t i = 0; i < jobs.size(); ++i)
        if (results[i].outcome == Outcome::Failed)
            std::printf("  failed: %s: %s\n", jobs[i].in.c_str(), results[i].message.c_str());
    // Any failure, refusals included, gives exit status 1.
    return failed ? 1 : 0;
}
