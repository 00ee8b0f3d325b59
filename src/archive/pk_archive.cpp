/*
 * Reads a ZIP archive through its central directory and extracts the entries a caller has marked.
 * LocateEcd scans the file's tail backwards for the end record. ReadDirectory reads the whole
 * directory into one buffer, checks each record against the file and the end record's counts, and
 * appends one entry per record, each with its kit storage and engines. Extract first flags marked
 * members whose byte ranges overlap, then hands each to ExtractEntry, which checks headers,
 * bounds, path and memory ceiling, inflates through a bounded output and compares the CRC.
 * FailEntry puts a member's failure on its own storage and keeps only the first on the archive, so
 * the other members still run; a missing or failing engine stops Extract instead, and
 * ALExtractEachMarked unmarks up to that member and runs another round.
 */
#include "archive/pk_archive.h"

#include "archive/member_io.h"
#include "archive/pk_engines.h"
#include "compress/file_storage.h"
#include "core/endian.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace {

// The end record is 22 bytes followed by a comment of at most 65535 bytes, so it starts within the
// last 65557 bytes; 66000 covers that.
constexpr long kEcdSearch = 66000;
constexpr long kEcdChunk = 256;
constexpr long kEcdSize = 22;
constexpr long kCentralSize = 46;
constexpr long kLocalSize = 30;
constexpr uint32_t kLocalSignature = 0x04034b50;   // "PK" 3 4
constexpr uint32_t kCentralSignature = 0x02014b50; // "PK" 1 2
constexpr uint32_t kEcdSignature = 0x06054b50;     // "PK" 5 6
constexpr uint32_t kZip64EcdSignature = 0x06064b50;
// A field holding all ones in a ZIP record means the real value is in a Zip64 record.
constexpr uint32_t kSaturated32 = 0xFFFFFFFF;
constexpr uint16_t kSaturated16 = 0xFFFF;

const char kNoEcd[] = "Can't locate end of central directory in ZIP file %s";
const char kBadRecord[] = "Bad record in central directory of ZIP file %s";

} // namespace

// Opens the archive storage for one operation unless the caller holds it open.
class ALPkArchive::Opened {
public:
    // The storage is opened, and later closed, only if the caller had not already opened it, so a
    // caller's open storage stays open after each operation.
    explicit Opened(ALStorage& storage) : mStorage(storage), mbOpened(!storage.IsOpen())
    {
        if (mbOpened) {
            storage.mStatus.Clear(); // a failure of an earlier operation is not this one's
            storage.Open();
        }
    }
    ~Opened()
    {
        if (mbOpened) mStorage.Close();
    }

private:
    ALStorage& mStorage;
    bool mbOpened;
};

ALPkArchive::ALPkArchive(const char* name)
    : mOwned(new ALFile(name, ALStorage::kDefaultBufferSize, AL_MIXED)), mpArchive(mOwned.get())
{
}

ALPkArchive::ALPkArchive(ALStorage& storage) : mpArchive(&storage) {}

ALPkArchive::~ALPkArchive() = default;

// Fails on a failed seek or a short read; the cause stays in the storage's status.
bool ALPkArchive::ReadAt(long address, unsigned char* buffer, size_t count)
{
    if (mpArchive->Seek(address) < 0) return false;
    return mpArchive->ReadBuffer(buffer, count) == count;
}

long ALPkArchive::LocateEcd()
{
    const long length = mpArchive->GetSize();
    // The search never goes below this floor. For a 1000-byte file, floor is 1000 - min(1000,
    // 66000) = 0.
    const long floor = length - std::min(length, kEcdSearch);
    // Chunks are read from the end backwards; the first three bytes of the chunk after each
    // one stay behind it, so that a signature across their border is seen.
    unsigned char chunk[kEcdChunk + 3];
    size_t carried = 0;
    for (long high = length; high > floor;) {
        long low = std::max(floor, high - kEcdChunk);
        size_t count = (size_t)(high - low);
        // Before each read, the first 3 bytes of the previously read chunk, which follow this one
        // in the file, move to just after it. For length 1000: the first chunk covers 744..999;
        // the second covers 488..743 with bytes 744..746 at indexes 256..258.
        std::memmove(chunk + count, chunk, carried);
        if (!ReadAt(low, chunk, count)) break;
        size_t filled = count + carried;
        // Scanning downwards returns the signature nearest the end of the file. The p + 4 <=
        // filled test keeps the 4-byte read inside the bytes filled.
        for (size_t p = count; p-- > 0;)
            if (p + 4 <= filled && GetLE32(chunk + p) == kEcdSignature) return low + (long)p;
        carried = std::min<size_t>(3, count);
        high = low;
    }
    // A read failure of the storage is reported in preference to "not found".
    if (mpArchive->mStatus < 0) return mStatus = mpArchive->mStatus;
    return mStatus.SetError(AL_INVALID_ARCHIVE, kNoEcd, GetName());
}

int ALPkArchive::ReadDirectory(ALEntryList& list)
{
    mStatus.Clear();
    // Cleared first so that a failed read leaves no comment from an earlier directory.
    mComment.clear();
    Opened opened(*mpArchive);
    if (mpArchive->mStatus < 0) return mStatus = mpArchive->mStatus;
    const long length = mpArchive->GetSize();
    const long ecd = LocateEcd();
    if (ecd < 0) return mStatus;

    unsigned char end[kEcdSize];
    // A signature found within 22 bytes of the end is a truncated record.
    if (ecd + kEcdSize > length || !ReadAt(ecd, end, sizeof end)) return mStatus.SetError(AL_INVALID_ARCHIVE, kBadRecord, GetName());
    // End record fields: entries on this disk, entries in total, directory size, directory offset
    // and comment length.
    const unsigned countHere = GetLE16(end + 8);
    const unsigned countTotal = GetLE16(end + 10);
    const uint32_t directorySize = GetLE32(end + 12);
    const uint32_t directoryOffset = GetLE32(end + 16);
    const long commentLength = GetLE16(end + 20);
    // The comment must fit in the bytes after the record.
    if (commentLength > length - ecd - kEcdSize) return mStatus.SetError(AL_INVALID_ARCHIVE, kBadRecord, GetName());
    mComment.resize((size_t)commentLength);
    if (commentLength && !ReadAt(ecd + kEcdSize, (unsigned char*)mComment.data(), mComment.size()))
        return mStatus.SetError(AL_INVALID_ARCHIVE, kBadRecord, GetName());
    // Saturated counts, size or offset would otherwise be read as real values, so such archives
    // are refused as needing Zip64.
    if (countHere == kSaturated16 || countTotal == kSaturated16 || directorySize == kSaturated32 ||
        directoryOffset == kSaturated32)
        return mStatus.SetError(AL_UNKNOWN_COMPRESSION_TYPE, "ZIP file %s needs Zip64 records, which are not read",
                                GetName());
    // The directory must lie wholly before the end record. The size test is written as a
    // subtraction so it cannot overflow.
    if ((long)directoryOffset > ecd || (long)directorySize > ecd - (long)directoryOffset)
        return mStatus.SetError(AL_INVALID_ARCHIVE, kBadRecord, GetName());

    // The directory up to and including the end record's signature, read at once: its size
    // is bounded by the file's.
    std::vector<unsigned char> directory;
    try {
        // The buffer runs from the directory's offset to the end signature. For offset 900 and an
        // end record at 1000, it is 104 bytes: 100 of records and the 4-byte signature.
        // directorySize is only range-checked, so any bytes between the records and the end record
        // must themselves be records.
        directory.resize((size_t)(ecd + 4 - (long)directoryOffset));
    } catch (const std::bad_alloc&) {
        return mStatus.SetError(AL_MEMORY_ALLOCATION_FAILURE, "Memory allocation failure reading ZIP file %s", GetName());
    }
    if (!ReadAt((long)directoryOffset, directory.data(), directory.size()))
        return mStatus.SetError(AL_INVALID_ARCHIVE, kBadRecord, GetName());

    const long records = (long)directory.size() - 4; // the end record's signature follows them
    const ALToolKit& kit = list.GetToolKit();
    long position = 0;
    unsigned found = 0;
    for (;;) {
        // The loop ran off the buffer without meeting an end signature.
        if (position + 4 > (long)directory.size()) return mStatus.SetError(AL_INVALID_ARCHIVE, kBadRecord, GetName());
        const unsigned char* record = directory.data() + position;
        uint32_t signature = GetLE32(record);
        // A Zip64 end record placed after the records also ends them.
        if (signature == kEcdSignature || signature == kZip64EcdSignature) {
            // Every record the end record counts must have been there, and no more.
            if (countHere != found || countTotal != found)
                return mStatus.SetError(AL_INVALID_ARCHIVE, kBadRecord, GetName());
            return mStatus;
        }
        // The fixed 46 bytes must end before the end signature.
        if (signature != kCentralSignature || position + kCentralSize > records)
            return mStatus.SetError(AL_INVALID_ARCHIVE, kBadRecord, GetName());
        // The name, extra field and comment lengths are at offsets 28, 30 and 32, and the three
        // follow the fixed part in that order.
        const long nameLength = GetLE16(record + 28);
        const long extraLength = GetLE16(record + 30);
        const long entryCommentLength = GetLE16(record + 32);
        const long recordEnd = position + kCentralSize + nameLength + extraLength + entryCommentLength;
        // Checked before the name is copied, so every read of this record stays inside the buffer.
        if (recordEnd > records) return mStatus.SetError(AL_INVALID_ARCHIVE, kBadRecord, GetName());

        std::string name((const char*)record + kCentralSize, (size_t)nameLength);
        std::unique_ptr<ALStorage> storage(kit.CreateStorageObject(name.c_str()));
        if (!storage)
            return mStatus.SetError(AL_CANT_CREATE_STORAGE, "Failure creating storage object in ZIP file %s", GetName());
        ALEntry* entry = list.NewEntry();
        if (!entry)
            return mStatus.SetError(AL_MEMORY_ALLOCATION_FAILURE,
                                    "Failure creating ALEntry object when reading directory in ZIP file %s", GetName());
        entry->mpStorage = std::move(storage);
        // This marks the storage as made by the kit; ExtractEntry applies the path check only to
        // such storages.
        entry->mbKitStorage = true;
        entry->miFlags = GetLE16(record + 8);
        entry->miMethod = GetLE16(record + 10);
        entry->mTimeDate.SetFromDos(GetLE16(record + 12), GetLE16(record + 14));
        entry->mCrc32 = GetLE32(record + 16);
        uint32_t compressed = GetLE32(record + 20);
        uint32_t uncompressed = GetLE32(record + 24);
        entry->mAttributes.SetFromDos(GetLE32(record + 38));
        uint32_t offset = GetLE32(record + 42);
        entry->mlCompressedSize = (long)compressed;
        entry->mlUncompressedSize = (long)uncompressed;
        entry->mlOffset = (long)offset;
        // An entry with a saturated size or offset is recorded here and refused when extracted.
        entry->mbZip64 = compressed == kSaturated32 || uncompressed == kSaturated32 || offset == kSaturated32;
        // Bit 0 of the general-purpose flags marks an encrypted member.
        entry->mbEncrypted = entry->miFlags & 1;
        entry->miEngineType = ALPkEngineTypeOf(entry->miMethod, entry->miFlags);
        // Either engine may be null; ExtractEntry reports a missing decompressor.
        entry->mpDecompressor.reset(kit.CreateDecompressor(entry->miEngineType));
        entry->mpCompressor.reset(kit.CreateCompressor(entry->miEngineType));
        if (entry->mbEncrypted) entry->mpCrypto.reset(kit.CreateCryptoEngine());
        entry->mComment.assign((const char*)record + kCentralSize + nameLength + extraLength, (size_t)entryCommentLength);
        ++found;
        position = recordEnd;
    }
}

// The message is formatted once into 1024 bytes, so a longer one is cut short. It always lands on
// the entry's storage, but only the first failure since Extract began lands on the archive. The
// code is returned so callers can return it directly.
int ALPkArchive::FailEntry(ALEntry& entry, int code, const char* format, ...)
{
    char detail[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(detail, sizeof detail, format, args);
    va_end(args);
    entry.GetStorage()->mStatus.SetError(code, "%s", detail);
    if (miFirstFailure == AL_SUCCESS) {
        miFirstFailure = code;
        mStatus.SetError(code, "%s", detail);
    }
    return code;
}

int ALPkArchive::Extract(ALEntryList& list)
{
    mStatus.Clear();
    // Reset so that FailEntry records the first failure of this run.
    miFirstFailure = AL_SUCCESS;
    Opened opened(*mpArchive);
    if (mpArchive->mStatus < 0) return mStatus = mpArchive->mStatus;
    const long length = mpArchive->GetSize();

    // Members whose bytes overlap are refused: honest archives never share bytes, and a bomb
    // that lets many entries inflate the same data would multiply what one member may make.
    std::vector<ALEntry*> marked;
    for (ALEntry* e = list.GetFirstEntry(); e; e = e->GetNextEntry())
        if (e->GetMark()) marked.push_back(e);
    // Members that do not fit in the file take no part: they fail on their own.
    std::vector<ALEntry*> byOffset;
    // The test is written as a subtraction so a huge offset cannot overflow. The extent counts the
    // 30-byte local header and the compressed size, not the local name or extra field.
    for (ALEntry* e : marked)
        if (e->GetOffset() <= length - kLocalSize - e->GetCompressedSize()) byOffset.push_back(e);
    std::stable_sort(byOffset.begin(), byOffset.end(),
                     [](const ALEntry* a, const ALEntry* b) { return a->GetOffset() < b->GetOffset(); });
    std::vector<const ALEntry*> overlapping;
    const ALEntry* reach = nullptr; // the entry reaching furthest so far
    // This is a sweep in offset order: an entry overlaps if it starts before the furthest end seen
    // so far, and both it and that furthest entry are flagged. For example, with A at 0 of size
    // 100 (end 130), B at 50 of size 10 and C at 120, B and A are flagged, then C and A again. A
    // duplicate does not matter to the search below.
    for (ALEntry* e : byOffset) {
        long start = e->GetOffset();
        if (reach && start < reach->GetOffset() + kLocalSize + reach->GetCompressedSize()) {
            overlapping.push_back(e);
            overlapping.push_back(reach);
        }
        if (!reach || start + kLocalSize + e->GetCompressedSize() > reach->GetOffset() + kLocalSize + reach->GetCompressedSize())
            reach = e;
    }
    // Sorted by pointer value so that binary_search can find an entry.
    std::sort(overlapping.begin(), overlapping.end());

    for (ALEntry* e : marked) {
        if (!e->GetStorage())
            return mStatus.SetError(AL_CANT_CREATE_STORAGE, "An entry of ZIP file %s has no storage object", GetName());
        bool overlaps = std::binary_search(overlapping.begin(), overlapping.end(), e);
        int status = ExtractEntry(*e, overlaps, length);
        // Each of these codes was set on the archive by SetError, not by FailEntry, so the status
        // is copied to the member's storage before the run stops.
        if (status == AL_CANT_CREATE_ENGINE || status == AL_MISSING_CRYPTO_ENGINE || status == AL_INVALID_KEY) {
            e->GetStorage()->mStatus = mStatus;
            return mStatus;
        }
    }
    // With no member failure, the archive storage's status is the result.
    return miFirstFailure != AL_SUCCESS ? mStatus : (mStatus = mpArchive->mStatus);
}

int ALPkArchive::ExtractEntry(ALEntry& entry, bool overlaps, long fileLength)
{
    ALStorage& storage = *entry.GetStorage();
    const char* name = entry.GetName();
    storage.mStatus.Clear();
    // Each check from here to the data bounds goes through FailEntry, so only this member fails
    // and extraction goes on.
    if (entry.NeedsZip64())
        return FailEntry(entry, AL_UNKNOWN_COMPRESSION_TYPE, "%s needs Zip64 records, which are not read (ZIP file %s)",
                         name, GetName());
    ALDecompressor* decompressor = entry.GetDecompressor();
    // A known type that lacks a decompressor is not refused here. It reaches the check that ends
    // the whole extraction.
    if (!decompressor && !ALPkIsKnownType(entry.GetEngineType()))
        return FailEntry(entry, AL_UNKNOWN_COMPRESSION_TYPE, "Unknown compression method %d of %s in ZIP file %s",
                         entry.GetMethod(), name, GetName());
    if (overlaps)
        return FailEntry(entry, AL_INVALID_ARCHIVE, "%s overlaps another member of ZIP file %s", name, GetName());

    unsigned char local[kLocalSize];
    if (entry.GetOffset() > fileLength - kLocalSize || !ReadAt(entry.GetOffset(), local, sizeof local) ||
        GetLE32(local) != kLocalSignature) {
        // Cleared so that this failed read is charged to this member only, and not to later
        // members or to Extract's final status.
        mpArchive->mStatus.Clear();
        return FailEntry(entry, AL_INVALID_ARCHIVE, "Invalid local header for %s in ZIP file %s", name, GetName());
    }
    // The local header's own name and extra lengths, at 26 and 28, decide where the data starts.
    // These may differ from the directory's.
    const long dataStart = entry.GetOffset() + kLocalSize + GetLE16(local + 26) + GetLE16(local + 28);
    if (entry.GetCompressedSize() > fileLength - dataStart)
        return FailEntry(entry, AL_INVALID_ARCHIVE, "The data of %s run past the end of ZIP file %s", name, GetName());

    if (!decompressor) return mStatus.SetError(AL_CANT_CREATE_ENGINE, "Attempt to decompress without a decompressor");
    ALCryptoEngine* crypto = nullptr;
    if (entry.IsEncrypted()) {
        crypto = entry.GetCryptoEngine();
        if (!crypto)
            return mStatus.SetError(AL_MISSING_CRYPTO_ENGINE, "Attempt to extract an object without decryption engine");
        if (crypto->StartDecrypt() < 0) return mStatus = crypto->mStatus;
    }
    // Storages the caller supplied are written wherever the caller chose. Only kit-made files are
    // held to the path rule.
    if (entry.mbKitStorage && dynamic_cast<ALFile*>(&storage) && !ALIsSafeMemberPath(name))
        return FailEntry(entry, AL_ILLEGAL_PARAMETER, "%s would be written outside the current folder", name);

    // Nothing is written beyond the size the directory gives, nor beyond the memory ceiling
    // for anything but a file.
    const bool inMemory = dynamic_cast<ALFile*>(&storage) == nullptr;
    const long size = entry.GetUncompressedSize();
    // In-memory outputs are held to the memory ceiling. Files are bounded only by the directory's
    // size.
    if (inMemory && size > mlMemoryLimit)
        return FailEntry(entry, AL_CRC_ERROR, "%s is larger than the %ld bytes a member may take in memory", name,
                         mlMemoryLimit);
    // Prepared before inflating because the output reports the bound being passed only afterwards.
    char detail[512];
    std::snprintf(detail, sizeof detail, "%s inflates beyond its size of %ld bytes in the directory of ZIP file %s",
                  name, size, GetName());

    ALMemberInput input(name, *mpArchive, dataStart, entry.GetCompressedSize(), crypto);
    ALBoundedOutput output(storage, size, detail);
    int status = decompressor->Decompress(input, output, entry.GetCompressedSize());
    // The order decides the reported cause: an archive read failure first, then passing the bound,
    // a storage write failure, the decompressor's status, and last the CRC.
    if (mpArchive->mStatus < 0) {
        // A read failure of the archive belongs to this member; the next one tries afresh.
        int code = mpArchive->mStatus;
        std::string why = mpArchive->mStatus.GetStatusDetail();
        mpArchive->mStatus.Clear();
        return FailEntry(entry, code, "%s", why.c_str());
    }
    if (output.LimitReached()) return FailEntry(entry, AL_CRC_ERROR, "%s", detail);
    if (storage.mStatus < 0) {
        std::string why = storage.mStatus.GetStatusDetail();
        return FailEntry(entry, storage.mStatus, "%s", why.c_str());
    }
    if (status < 0) return FailEntry(entry, status, "%s", decompressor->mStatus.GetStatusDetail());
    // The complement of the output's running value is compared with the CRC-32 from the directory.
    uint32_t crc = ~output.GetCrc32();
    if (crc != entry.GetCrc32())
        return FailEntry(entry, AL_CRC_ERROR, "CRC32 was supposed to be %08lx, was %08lx", (unsigned long)entry.GetCrc32(),
                         (unsigned long)crc);
    return AL_SUCCESS;
}

// Components are split at either slash. "a/../b" and "C:x" are refused, while "..x" and "./a"
// pass.
bool ALIsSafeMemberPath(const char* name)
{
    if (!name || !*name) return false;
    if (name[0] == '/' || name[0] == '\\') return false;
    if (std::isalpha((unsigned char)name[0]) && name[1] == ':') return false;
    const char* part = name;
    for (const char* p = name;; ++p) {
        if (*p == '/' || *p == '\\' || *p == 0) {
            if (p - part == 2 && part[0] == '.' && part[1] == '.') return false;
            if (*p == 0) break;
            part = p + 1;
        }
    }
    return true;
}

int ALExtractEachMarked(ALPkArchive& archive, ALEntryList& list)
{
    // An engine that is missing or will not start ends an extraction at its member; the
    // members before it are done, so they and it are unmarked and the rest go on.
    for (;;) {
        // Extract walks the marked entries in list order, as the loop below does, so the first
        // marked storage carrying this status is the member that stopped the run. It and every
        // marked entry before it are unmarked.
        int result = archive.Extract(list);
        if (result != AL_MISSING_CRYPTO_ENGINE && result != AL_INVALID_KEY && result != AL_CANT_CREATE_ENGINE)
            return result;
        bool any = false;
        for (ALEntry* e = list.GetFirstEntry(); e; e = e->GetNextEntry()) {
            if (!e->GetMark()) continue;
            e->ClearMark();
            any = true;
            if (e->GetStorage()->mStatus == result) break;
        }
        // With nothing left marked, another round could not make progress.
        if (!any) return result;
    }
}
