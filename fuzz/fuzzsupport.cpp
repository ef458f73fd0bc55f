/*
 * Implements the helpers the fuzz targets share: a report-and-abort on failure, a scratch folder
 * made once per process, whole-file writes and reads in that folder, a fixed environment, and a
 * stream over a string the caller owns. The stream keeps its own position in that string. Reads
 * stop at the end of the string, while writes past the end grow it up to kMemoryFileLimit. A seek
 * may go past the end, and a later write then fills the gap with zero bytes through resize.
 */
#include "fuzz/fuzzsupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "services/logger.h"

namespace fuzz {

namespace {

// More than any base a test makes; a write past it fails as on a full disk.
constexpr int64_t kMemoryFileLimit = int64_t{1} << 28;

}  // namespace

void Fail(const char* what)
{
    std::fprintf(stderr, "fuzz property broken: %s\n", what);
    // Ends the process at once, which the fuzzer records as a crash for the current input.
    std::abort();
}

const AnsiString& ScratchFolder()
{
    static const AnsiString folder = [] {
        AnsiString pattern =
            (DirectoryExists("/dev/shm") ? "/dev/shm" : "/tmp") + AnsiString("/tallybrook-fuzz.XXXXXX");
        // mkdtemp replaces the trailing XXXXXX in the buffer itself, so pattern becomes the path
        // of the folder.
        Require(::mkdtemp(pattern.data()) != nullptr, "a scratch folder can be made");
        return pattern;
    }();
    return folder;
}

AnsiString WriteScratchFile(const AnsiString& name, std::span<const uint8_t> bytes)
{
    const AnsiString path = ScratchFolder() + "/" + name;
    TFileStream out(path, TFileMode::Create);
    out.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    return path;
}

AnsiString ReadWholeFile(const AnsiString& path)
{
    TFileStream in(path, TFileMode::OpenRead);
    // The buffer is sized to the whole file first, then filled by one read.
    AnsiString bytes(static_cast<size_t>(in.Size()), '\0');
    in.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    return bytes;
}

void QuietEnvironment()
{
    if (const char* log = std::getenv("TB_FUZZ_LOG"))  // to follow one input
        CLogger::Init(log);
    // Every message is answered with mrOk, so nothing waits for a user.
    SetMessageHandler([](const TMessageRequest&) { return static_cast<int>(mrOk); });
    // Adding 0.5 to the encoded date puts "now" at midday of one fixed day.
    SetClock([] { return EncodeDate(2024, 3, 15) + 0.5; });
}

int64_t TMemoryStream::Read(void* buffer, int64_t count)
{
    // For example, with Size 10, Position 8 and count 5 this gives 2. A position past the end, or
    // a negative count, gives 0.
    const int64_t available = std::clamp<int64_t>(Size() - Position, 0, std::max<int64_t>(count, 0));
    if (available > 0)
        std::memcpy(buffer, Bytes.data() + Position, static_cast<size_t>(available));
    Position += available;
    return available;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count)
{
    if (count <= 0)
        return 0;
    // A write that would end beyond the limit writes nothing and returns 0.
    if (Position + count > kMemoryFileLimit)
        return 0;
    if (Position + count > Size())
        Bytes.resize(static_cast<size_t>(Position + count));
    std::memcpy(Bytes.data() + Position, buffer, static_cast<size_t>(count));
    Position += count;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin)
{
    const int64_t base = origin == TSeekOrigin::Beginning ? 0 : origin == TSeekOrigin::Current ? Position : Size();
    int64_t target = 0;
    // A target past the end is allowed; only overflow or a negative target throws.
    if (__builtin_add_overflow(base, offset, &target) || target < 0)
        throw EFileError("Seek out of range");
    Position = target;
    return Position;
}

void TMemoryStream::SetSize(int64_t size)
{
    if (size < 0 || size > kMemoryFileLimit)
        throw EWriteError("Cannot set the size");
    Bytes.resize(static_cast<size_t>(size));
    // Keeps the position from pointing past a shortened string.
    Position = std::min(Position, size);
}

}  // namespace fuzz
