#pragma once
// What the fuzz targets share: a scratch folder for the files they read, a base file held in
// memory, and a quiet, fixed environment (no message boxes, no log, a still clock).
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/ansistring.h"
#include "platform/filestream.h"

namespace fuzz {

// Stops the fuzzer with a report when a property of our own code does not hold.
[[noreturn]] void Fail(const char* what);
inline void Require(bool condition, const char* what)
{
    if (!condition)
        Fail(what);
}

// A folder of its own for the process, in memory when the system offers one (/dev/shm).
const AnsiString& ScratchFolder();
// Writes the bytes to a file in the scratch folder and returns its path.
AnsiString WriteScratchFile(const AnsiString& name, std::span<const uint8_t> bytes);

AnsiString ReadWholeFile(const AnsiString& path);

// Message boxes are answered with their default, the log stays closed (unless TB_FUZZ_LOG names a
// file for it), and "now" is fixed.
void QuietEnvironment();

// A stream over bytes held in memory: a base file without a disk. Syncs do nothing.
class TMemoryStream final : public TStream {
public:
    explicit TMemoryStream(std::string& bytes) : Bytes(bytes) {}

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t Size() override { return static_cast<int64_t>(Bytes.size()); }
    void SetSize(int64_t size) override;
    void Sync() override {}

private:
    std::string& Bytes;
    int64_t Position = 0;
};

}  // namespace fuzz
