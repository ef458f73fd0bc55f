/*
 * Builds base files byte by byte for the tests and reads little-endian values back out of them.
 * BaseHeader and Record lay out the same header counters and record heads that CTestEngine::Open
 * and its load scan read back. CFaultyFiles installs a stream opener that wraps each new file
 * stream in a TFaultyStream, and all of them share one Faults object. LimitRecordWrites hooks that
 * object to cap writes past the header, and OpenBase and Reopen clear the log after opening.
 */
#include "basefixture.h"

#include <bit>
#include <cstring>

namespace testing_support {

namespace {

// Writes the low width bytes of value, least significant first: LittleEndian(0x0102, 2) gives the
// bytes 0x02, 0x01, and any higher bytes are dropped.
std::string LittleEndian(uint64_t value, size_t width)
{
    std::string bytes(width, '\0');
    for (size_t i = 0; i < width; ++i)
        bytes[i] = static_cast<char>(value >> (8 * i));
    return bytes;
}

// Reassembles width bytes from offset, least significant first. Each char goes through uint8_t
// first, so a byte such as 0xFF is not sign-extended into the high bits. bytes.at throws
// std::out_of_range when the range runs past the end.
uint64_t LittleEndianAt(const std::string& bytes, size_t offset, size_t width)
{
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i)
        value |= static_cast<uint64_t>(static_cast<uint8_t>(bytes.at(offset + i))) << (8 * i);
    return value;
}

}  // namespace

std::string U8(uint8_t value)
{
    return LittleEndian(value, 1);
}

std::string U16(uint16_t value)
{
    return LittleEndian(value, 2);
}

std::string U32(uint32_t value)
{
    return LittleEndian(value, 4);
}

std::string I64(int64_t value)
{
    return LittleEndian(static_cast<uint64_t>(value), 8);
}

std::string F32(float value)
{
    // Stores the float's bit pattern, not a converted integer, so the file holds the same four
    // bytes as the float in memory, in little-endian order.
    return LittleEndian(std::bit_cast<uint32_t>(value), 4);
}

std::string F64(double value)
{
    return LittleEndian(std::bit_cast<uint64_t>(value), 8);
}

std::string Zeros(size_t count)
{
    return std::string(count, '\0');
}

uint8_t U8At(const std::string& bytes, size_t offset)
{
    return static_cast<uint8_t>(LittleEndianAt(bytes, offset, 1));
}

uint32_t U32At(const std::string& bytes, size_t offset)
{
    return static_cast<uint32_t>(LittleEndianAt(bytes, offset, 4));
}

int64_t I64At(const std::string& bytes, size_t offset)
{
    return static_cast<int64_t>(LittleEndianAt(bytes, offset, 8));
}

double F64At(const std::string& bytes, size_t offset)
{
    return std::bit_cast<double>(LittleEndianAt(bytes, offset, 8));
}

// Lays out the header size at offset 0, the version at 4, and the nine-byte magic plus a zero at
// 8. Zeros pad it to 256, the two counters follow at 256 and 260 where Open reads them, and zeros
// fill the rest up to kHeaderSize.
std::string BaseHeader(uint32_t lastItemId, uint32_t lastStringId)
{
    std::string header = U32(kHeaderSize) + U32(240) + std::string("Plinq DBE", 9) + Zeros(1);
    header += Zeros(256 - header.size());
    header += U32(lastItemId) + U32(lastStringId);
    header += Zeros(kHeaderSize - header.size());
    return header;
}

// The length field is written as given, not taken from body.size().
std::string Record(uint8_t state, uint8_t type, uint32_t id, uint32_t length, const std::string& body)
{
    return U8(state) + U8(type) + Zeros(2) + U32(id) + U32(length) + body;
}

// The type byte holds the slot class and the length holds its slot size. Class 1 holding "Wallet"
// gives a 16-byte body of 6 text bytes and 10 zeros, 28 bytes with the head.
std::string StringRecord(uint8_t state, uint8_t slotClass, uint32_t id, const std::string& text)
{
    static constexpr uint32_t kSlotSizes[] = {16, 64, 256, 1024, 4096, 16384, 65536};
    const uint32_t slotSize = kSlotSizes[slotClass - 1];
    return Record(state, slotClass, id, slotSize, text + Zeros(slotSize - text.size()));
}

bool CTestEngine::Open(const std::string& path)
{
    stream_ = OpenFileStream(path, TFileMode::OpenReadWrite);
    TBytes<8> counters{};
    // The counters sit at offset 256 of the header, where BaseHeader writes them.
    stream_->SetPosition(256);
    stream_->ReadBuffer(counters.data(), counters.size());
    GetField<0>(counters, lastItemId_);
    GetField<4>(counters, lastStringId_);
    // The load scan has to start at the first record, just past the header.
    stream_->SetPosition(static_cast<int64_t>(kHeaderSize));
    if (!LoadRecords()) {
        // Dropping the stream on a failed load leaves HasStream false and opened_ unset, so a
        // later Close writes no counters.
        stream_.reset();
        return false;
    }
    opened_ = true;
    return true;
}

void CTestEngine::Close()
{
    if (opened_)
        WriteCounters();
    ClearRecords();
    ReleaseStream();
    opened_ = false;
    // Back to the 100 that BaseHeader uses by default.
    lastItemId_ = 100;
    lastStringId_ = 100;
}

CFaultyFiles::CFaultyFiles()
{
    Faults.PassSyncs = false;
    // The opener captures this, so every stream it makes shares the one Faults object.
    SetStreamOpener([this](const AnsiString& path, TFileMode mode) -> std::unique_ptr<TStream> {
        return std::make_unique<TFaultyStream>(std::make_unique<TFileStream>(path, mode), Faults);
    });
}

CFaultyFiles::~CFaultyFiles()
{
    // Resets the opener to an empty function, so streams opened after this object is gone no
    // longer refer to its Faults.
    SetStreamOpener({});
}

void CFaultyFiles::FailFromNow(TWriteFaults::TKind kind)
{
    Faults.Kind = kind;
    // Writes is the count so far, so after 5 writes FailFrom becomes 6 and the very next write is
    // the first to fail.
    Faults.FailFrom = Faults.Writes + 1;
}

void BaseFileTest::OpenBase(const std::string& records, uint32_t lastItemId, uint32_t lastStringId)
{
    WriteFileBytes(path_, BaseHeader(lastItemId, lastStringId) + records);
    ASSERT_TRUE(engine_.Open(path_));
    // Clearing after the open leaves the test only the log entries its own actions produce.
    log_.Clear();
}

void BaseFileTest::LimitRecordWrites(int64_t bytes)
{
    // The hook runs before each write and sets that write's limit from its position. A write at or
    // past kHeaderSize may put down only bytes bytes, while a header write gets no limit.
    faults_.BeforeWrite = [this, bytes](int64_t position, int64_t) {
        faults_.WritableBytes =
            position >= static_cast<int64_t>(kHeaderSize) ? std::optional<int64_t>(bytes) : std::nullopt;
    };
}

void BaseFileTest::Reopen()
{
    engine_.Close();
    ASSERT_TRUE(engine_.Open(path_));
    log_.Clear();
}

}  // namespace testing_support
