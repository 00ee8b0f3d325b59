// The design browser's costs: `kwfilter browse` writing the gallery of 1000 designs of 5 000 to
// 50 000 stitches from a folder and from one ZIP archive of the same designs (the whole
// program, wall time, two jobs), and one page of 13 thumbnails in the browser dialog.
#include "bench_common.h"

#include "../tests/archive/zip_builder.h"
#include "ui/icon_view.h"

#include <cstdlib>
#include <memory>
#include <sys/resource.h>

namespace {

constexpr int kDesigns = 1000;
bool g_bMade = false;

struct Corpus {
    std::string folder;
    std::string archive;
    size_t bytes = 0;
};

// Seven formats in turn, sizes spread over the range.
const Corpus& TheCorpus()
{
    static const Corpus corpus = [] {
        benchutil::Quiet();
        g_bMade = true;
        Corpus c;
        c.folder = benchutil::TempPath("designs");
        c.archive = benchutil::TempPath("designs.zip");
        std::system(("rm -rf '" + c.folder + "' && mkdir -p '" + c.folder + "'").c_str());
        ziptest::Archive archive;
        const char* exts[] = {".dst", ".exp", ".pes", ".pec", ".xxx", ".csd", ".hus"};
        for (int i = 0; i < kDesigns; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "design%04d%s", i, exts[i % 7]);
            StitchList l = benchutil::MakeDesign(5000 + (i * 7919L) % 45001, 2 + i % 10);
            auto filter = CreateFilterFor(name);
            CMemFile mem(1 << 16);
            filter->m_pFile = &mem;
            filter->m_nHoopWidth = filter->m_nHoopHeight = 200;
            if (!filter->ExportFile(name, l.nColors, l.colors.data(), l.nStitches, l.points.data(), l.types.data())) {
                std::fprintf(stderr, "bench_gallery: cannot write %s (error %d)\n", name, GetSetup()->m_nLastError);
                std::abort();
            }
            ziptest::Bytes bytes(mem.Data(), mem.Data() + mem.GetLength());
            if (FILE* f = std::fopen((c.folder + "/" + name).c_str(), "wb")) {
                std::fwrite(bytes.data(), 1, bytes.size(), f);
                std::fclose(f);
            }
            c.bytes += bytes.size();
            archive.members.emplace_back(name, std::move(bytes));
        }
        ziptest::Bytes zip = ziptest::Build(archive);
        if (FILE* f = std::fopen(c.archive.c_str(), "wb")) {
            std::fwrite(zip.data(), 1, zip.size(), f);
            std::fclose(f);
        }
        return c;
    }();
    return corpus;
}

void Gallery(benchmark::State& s, const std::string& path)
{
    std::string out = benchutil::TempPath("gallery");
    std::string command = std::string(KW_CLI) + " browse '" + path + "' --jobs 2 --out '" + out + "' >/dev/null 2>&1";
    rusage before{}, after{};
    getrusage(RUSAGE_CHILDREN, &before);
    for (auto _ : s)
        if (std::system(command.c_str()) != 0) s.SkipWithError("kwfilter browse failed");
    getrusage(RUSAGE_CHILDREN, &after);
    auto seconds = [](const timeval& t) { return (double)t.tv_sec + t.tv_usec / 1e6; };
    // The processor time of the program and its workers: what the wall time would approach
    // on two cores of its own, halved.
    double cpu = seconds(after.ru_utime) - seconds(before.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_stime);
    s.counters["cpu_s"] = cpu / (double)s.iterations();
    s.SetItemsProcessed((int64_t)s.iterations() * kDesigns);
    std::system(("rm -rf '" + out + "'").c_str());
}

void BM_GalleryOfFolder(benchmark::State& s) { Gallery(s, TheCorpus().folder); }
void BM_GalleryOfArchive(benchmark::State& s) { Gallery(s, TheCorpus().archive); }

// Opening the dialog on the folder: listing its 1000 designs, sorting them and drawing the
// first page.
void BM_IconViewOpen(benchmark::State& s)
{
    const Corpus& c = TheCorpus();
    ModalDriver before = SetModalDriver([](CDialog& dlg) { dlg.EndDialog(IDCANCEL); });
    for (auto _ : s) {
        CIconView view;
        view.m_strPath = c.folder;
        if (view.DoModal() != IDCANCEL || view.GetTotal() != kDesigns) s.SkipWithError("the dialog did not list");
    }
    SetModalDriver(before);
}

// Paging through the open dialog: each step draws 13 new thumbnails.
void BM_IconViewNextPage(benchmark::State& s)
{
    const Corpus& c = TheCorpus();
    ModalDriver before = SetModalDriver([&s](CDialog& dlg) {
        auto& view = static_cast<CIconView&>(dlg);
        for (auto _ : s) {
            if (view.GetFirstItem() + CIconView::kSlots >= view.GetTotal()) view.OnFirstPage();
            else view.OnNextPage();
        }
        dlg.EndDialog(IDCANCEL);
    });
    CIconView view;
    view.m_strPath = c.folder;
    view.DoModal();
    SetModalDriver(before);
    s.SetItemsProcessed((int64_t)s.iterations() * CIconView::kSlots);
}

} // namespace

BENCHMARK(BM_GalleryOfFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_GalleryOfArchive)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_IconViewOpen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IconViewNextPage)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (g_bMade) std::system(("rm -rf '" + TheCorpus().folder + "' '" + TheCorpus().archive + "'").c_str());
    return 0;
}
