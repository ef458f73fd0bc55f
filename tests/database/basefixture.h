#pragma once
// What the database tests share: byte helpers that spell out the file format independently of
// the code under test, an engine that opens a base file the way the base file's open does (header
// counters first, then the load scan), and a stream that fails on request.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "database/vdbengine.h"
#include "platform/filestream.h"
#include "support/faultystream.h"
#include "support/testsupport.h"

namespace testing_support {

// ---- little-endian bytes -------------------------------------------------------------------

std::string U8(uint8_t value);
std::string U16(uint16_t value);
std::string U32(uint32_t value);
std::string I64(int64_t value);
std::string F32(float value);
std::string F64(double value);
std::string Zeros(size_t count);

uint8_t U8At(const std::string& bytes, size_t offset);
uint32_t U32At(const std::string& bytes, size_t offset);
int64_t I64At(const std::string& bytes, size_t offset);
double F64At(const std::string& bytes, size_t offset);

// The 1024-byte header of a new base: header size, version 240, the magic, both counters 100.
std::string BaseHeader(uint32_t lastItemId = 100, uint32_t lastStringId = 100);
constexpr size_t kHeaderSize = 1024;

// A record: state, type, two reserved zero bytes, id, body length, then the body.
std::string Record(uint8_t state, uint8_t type, uint32_t id, uint32_t length, const std::string& body);
// A string record of a slot class holding text (zero-padded to the slot size).
std::string StringRecord(uint8_t state, uint8_t slotClass, uint32_t id, const std::string& text);

// ---- an engine that can open a base file -----------------------------------------------------

class CTestEngine : public CVDBEngine {
public:
    using CAbstractDB::AddString;
    using CAbstractDB::DelString;
    using CAbstractDB::EditString;
    using CAbstractDB::HoldStrings;
    using CAbstractDB::missingNamedTextIds_;
    using CAbstractDB::WriteCounters;
    using CVDBEngine::AddItem;
    using CVDBEngine::DelItem;
    using CVDBEngine::EditItem;
    using CVDBEngine::FreeAccountRecords;
    using CVDBEngine::FreeCurrencyRecords;
    using CVDBEngine::FreePlnTransactionRecords;
    using CVDBEngine::freeStringSlots_;
    using CVDBEngine::FreeTransactionRecords;
    using CVDBEngine::GetItems;
    using CVDBEngine::GetItemsInterval;
    using CVDBEngine::MissingNamedRecordIds;
    using CVDBEngine::readAheadFrom_;
    using CVDBEngine::stringIndexes_;
    using CVDBEngine::TransactionDays;

    // Reads the counters from the header and scans the records; the base is open afterwards.
    bool Open(const std::string& path);
    // Writes the counters and forgets everything, as closing a base does.
    void Close();

    uint32_t LastItem() const { return lastItemId_; }
    uint32_t LastString() const { return lastStringId_; }
    bool HasStream() const { return stream_ != nullptr; }
};

// ---- streams that fail on request ------------------------------------------------------------

// While it lives, every stream opened through OpenFileStream is a TFaultyStream,
// failing as Faults say. Syncs are counted, not passed on: the tests need no disk.
class CFaultyFiles {
public:
    CFaultyFiles();
    ~CFaultyFiles();
    CFaultyFiles(const CFaultyFiles&) = delete;
    CFaultyFiles& operator=(const CFaultyFiles&) = delete;

    // Every write from the next one on fails as kind says.
    void FailFromNow(TWriteFaults::TKind kind);

    TWriteFaults Faults;
};

// ---- the usual test fixtures ------------------------------------------------------------------

// A base file in a temporary folder, the log and the message boxes captured, and the faults of
// every stream in the test's hands. A fixture clears the log once its own members are made: from
// the first entry on, the log is the test's.
class BaseFileFixture : public ::testing::Test {
protected:
    void ClearFaults() { faults_.Clear(); }
    std::string Bytes() const { return ReadFileBytes(path_); }

    TempDir dir_;
    std::string path_ = dir_.File("base.qbk");
    LogCapture log_;
    MessageRecorder messages_;
    CFaultyFiles files_;
    TWriteFaults& faults_ = files_.Faults;
};

class BaseFileTest : public BaseFileFixture {
protected:
    BaseFileTest() { log_.Clear(); }
    // Writes a base file with the given records after a new header and opens it.
    void OpenBase(const std::string& records = "", uint32_t lastItemId = 100, uint32_t lastStringId = 100);
    void Reopen();
    // Writes into the record area stop after `bytes` bytes (each write afresh); the header stays
    // writable, so the open check passes.
    void LimitRecordWrites(int64_t bytes);
    int64_t FileSize() const { return static_cast<int64_t>(Bytes().size()); }

    CTestEngine engine_;
};

}  // namespace testing_support
