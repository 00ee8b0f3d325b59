// Lists any bytes as an archive of designs the way the design browser does, then draws the
// thumbnail of every expanded design it lists. The first byte chooses the key: none, or the
// first 1 to 7 bytes of a fixed one. Condensed designs are left to their own targets, which
// bound their rendering.
#include "fuzz_common.h"

#include "design/open_design.h"
#include "ui/design_list.h"
#include "ui/emb_button.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

const std::string& ArchivePath()
{
    static const std::string path = [] {
        char name[] = "/tmp/kwfuzz-browse-XXXXXX";
        int fd = mkstemp(name);
        if (fd >= 0) close(fd);
        std::string p = std::string(name) + ".gzp";
        std::rename(name, p.c_str());
        return p;
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1) return 0;
    fuzzing::QuietLibrary();
    const int keyLength = data[0] & 7;
    static const unsigned char key[] = "k3y.gzp";
    std::FILE* f = std::fopen(ArchivePath().c_str(), "wb");
    if (!f) std::abort();
    if (size > 1 && std::fwrite(data + 1, 1, size - 1, f) != size - 1) std::abort();
    std::fclose(f);

    DesignList list;
    if (ListArchiveDesigns(ArchivePath(), keyLength ? key : nullptr, keyLength, list) < 0) return 0;
    SortDesignList(list, data[0] >> 7);
    for (size_t i = 0; i < list.size(); ++i) {
        const DesignListItem& item = list[i];
        int code = DesignFormatCode(item.strName.c_str());
        if (!code || IsLaterSplitPiece(item.strName.c_str(), code) || !item.pData) std::abort();
        if (i && CompareDesignNames(list[i - 1].strName, item.strName, data[0] >> 7) > 0) std::abort();
        if (IsCondensedSource(CEmbObject::GetEmbSource(item.strName.c_str()))) continue;
        std::unique_ptr<CEmbObject> design(NewDesignObjectFor(item.strName.c_str()));
        if (!design->ReadObject(item.strName.c_str(), 1, item.pData.get())) continue;
        CRasterDC dc(102, 102);
        DrawEmbThumbnail(*design, &dc, 2200000, EmbThumbnailExtent(*design), 1325);
    }
    return 0;
}
