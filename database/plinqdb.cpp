// The base file: creating, opening, checking, converting and closing a base, and the values its
// header keeps (the interval, the main window's selections, the header text slots, the password).
#include "database/plinqdb.h"

#include <algorithm>
#include <array>

#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/formatsettings.h"
#include "services/include.h"

namespace {

// The file header, offsets from the start of the file.
constexpr int64_t kHeaderSizeOffset = 0;
constexpr int64_t kVersionOffset = 4;
constexpr int64_t kMagicOffset = 8;
constexpr char kMagic[] = "Plinq DBE";  // followed by a zero byte in a 10-byte field
constexpr int64_t kProbeOffset = 32;
constexpr int64_t kIntervalOffset = 264;
constexpr int64_t kSelectionsOffset = 280;
constexpr int64_t kTextSlotsOffset = 512;
constexpr int8_t kPasswordSlot = 0;

constexpr uint32_t kUnconvertibleVersion = 130;
constexpr uint32_t kConvertibleVersions[] = {202, 203, 204, 210, 211, 220, 230};

template <size_t N>
void WriteAt(TStream& stream, int64_t offset, const TBytes<N>& bytes)
{
    stream.SetPosition(offset);
    stream.WriteBuffer(bytes.data(), N);
}

template <size_t N>
TBytes<N> ReadAt(TStream& stream, int64_t offset)
{
    TBytes<N> bytes{};
    stream.SetPosition(offset);
    stream.ReadBuffer(bytes.data(), N);
    return bytes;
}

TBytes<4> Word(uint32_t value)
{
    TBytes<4> bytes{};
    PutField<0>(bytes, value);
    return bytes;
}

// The header of a new base: its interval is the current calendar month.
TBytes<kBaseHeaderSize> NewHeader()
{
    int year = 0;
    int month = 0;
    int day = 0;
    DecodeDate(Date(), year, month, day);
    TBytes<kBaseHeaderSize> header{};
    PutField<kHeaderSizeOffset>(header, kBaseHeaderSize);
    PutField<kVersionOffset>(header, kBaseVersion);
    std::copy_n(kMagic, sizeof(kMagic), header.begin() + kMagicOffset);
    PutField<kCountersOffset>(header, kInitialLastId);
    PutField<kCountersOffset + 4>(header, kInitialLastId);
    PutField<kIntervalOffset>(header, EncodeDate(year, month, 1));
    PutField<kIntervalOffset + 8>(header, EncodeDate(year, month, DaysInAMonth(year, month)));
    return header;
}

bool IsTextSlot(int8_t slot)
{
    return slot >= 0 && static_cast<size_t>(slot) < kTextSlotCount;
}

int64_t TextSlotOffset(int8_t slot)
{
    return kTextSlotsOffset + 4 * int64_t{slot};
}

// The password is kept with each byte moved by its length; shift undoes it with the opposite sign.
AnsiString ShiftBytes(AnsiString text, int sign)
{
    const auto shift = static_cast<uint8_t>(text.size() % 256);
    for (char& byte : text)
        byte = static_cast<char>(static_cast<uint8_t>(byte) + sign * shift);
    return text;
}

}  // namespace

CDataBase::CDataBase()
{
    LogInfo("Plinq DataBase Engine v" + VersionToStr(kBaseVersion) + " initialized");
}

CDataBase::~CDataBase()
{
    CDataBase::Close();
}

// ---------------------------------------------------------------------------------------------
// Creating, opening and closing a base

void CDataBase::NewBase(const AnsiString& fileName)
{
    // The open base's own file, by whatever name it is given, is never made anew: it is closed
    // like any base before a new one, and left as it is.
    const bool openBase = !fileName_.empty() && SameFile(fileName_, fileName);
    Close();
    BeginChange();
    if (openBase) {
        LogError("[NewBase] Can't create file: " + fileName + ". It is the base that was open");
        Refuse("It is the base that was open.");
        return;
    }
    // The header and the default records reach the disk together.
    CWriteBatch batch(*this);
    if (FileExists(fileName))
        ClearFileAttributes(fileName);  // a read-only file can be replaced
    try {
        const std::unique_ptr<TStream> stream = OpenFileStream(fileName, TFileMode::Create);
        WriteAt(*stream, 0, NewHeader());
    } catch (const EFileError& e) {
        LogError("[NewBase] Can't create file: " + fileName + ". " + e.what());
        Refuse(FileErrorCause(e));  // what the windows tell the user beside their own message
        return;
    }
    LogDetail("New base created: " + fileName);
    if (!Open(fileName))
        return;

    CCurrencyItem dollar;
    dollar.Name = "$";
    dollar.FullName = "Dollar";
    const uint32_t dollarId = AddCurrency(dollar);
    CCurrencyItem euro;
    euro.Name = "\xE2\x82\xAC";  // the euro sign in UTF-8
    euro.FullName = "Euro";
    AddCurrency(euro);
    CAccountItem cash;
    cash.Name = "Cash";
    cash.Body.CurrencyId = dollarId;
    AddAccount(cash);
    // The file's name in its folder reaches the disk as well: a crash must not lose a new base.
    if (batch.End() && !SyncFolderOf(fileName))
        LogWarning("[NewBase] Can't sync the folder of " + fileName);
}

bool CDataBase::Open(const AnsiString& fileName)
{
    if (!FileExists(fileName)) {
        LogError("File not exists: " + fileName);
        return false;
    }
    Close();
    LogDetail("Reading file: " + fileName);
    fileName_ = fileName;
    CWriteBatch batch(*this);  // a conversion and the repairs of the scan are synced once
    uint32_t coveredId = 0;
    if (!LoadBase(coveredId)) {
        ResetToClosed();
        ForgetWriteFailure();  // told by LoadBase
        return false;
    }
    opened_ = true;
    RebuildExchangeRates();
    CompleteCutBookings(coveredId);
    return true;
}

// Opens the stream, checks the header and loads the records; on failure the caller gives the
// base up. Every refusal is logged and shown here. coveredId is the last record id as the header
// held it, before the load scan raised it to the records found.
bool CDataBase::LoadBase(uint32_t& coveredId)
{
    try {
        stream_ = OpenFileStream(fileName_, TFileMode::OpenReadWrite);
        bool converted = false;
        if (!CheckHeader(converted))
            return false;
        WriteAt(*stream_, kProbeOffset, Word(lastStringId_));  // a probe, not a change
        if (converted)
            WriteHeaderBytes(kVersionOffset, Word(kBaseVersion));
        ReadHeaderFields();
        coveredId = lastItemId_;
        const std::array<uint32_t, kTextSlotCount> slotTextIds = ReadSlotTextIds();
        stream_->SetPosition(headerSize_);
        if (LoadRecords(slotTextIds)) {
            LogSummary();
            return true;
        }
    } catch (const EFileError& e) {
        NoteFailure(e.Failure());  // reported below, as every other failure to read or write the file
    }
    LogError("[Open] Can't initialize file stream: " + fileName_);
    LogError("[Open] File is corrupted or read only!");
    ShowMessage(FailureMessage("Can't open: " + fileName_ + ".", "Open"));
    return false;
}

// The version and the magic; nothing is written to a file refused here. Raises EFileError.
bool CDataBase::CheckHeader(bool& converted)
{
    const int64_t size = stream_->Size();
    if (size < kBaseHeaderSize)
        return RefuseFileType();
    const auto head = ReadAt<18>(*stream_, 0);
    GetField<kHeaderSizeOffset>(head, headerSize_);
    GetField<kVersionOffset>(head, version_);
    const AnsiString versionText = VersionToStr(static_cast<int32_t>(version_));
    if (version_ > kBaseVersion) {
        LogError("Invalid database version: " + versionText);
        ShowMessage("Invalid database version: " + versionText +
                    "\nPlease, update software to latest version to open this file");
        return false;
    }
    if (version_ < kBaseVersion) {
        LogWarning("Try to convert old database. v" + versionText);
        if (version_ == kUnconvertibleVersion) {
            stream_.reset();            // the converter has the file to itself
            ConvertOldBase(fileName_);  // it cannot convert: the base is not opened
            return false;
        }
        if (std::find(std::begin(kConvertibleVersions), std::end(kConvertibleVersions), version_) ==
            std::end(kConvertibleVersions)) {
            LogError("Can't convert! Unknown version.");
            ShowMessage("Can't convert! Unknown version.");
            return false;
        }
        converted = true;  // its old records are converted by the load scan
        version_ = kBaseVersion;
    }
    // The tenth byte of the field is taken as the text's end, whatever it holds.
    const auto magic = head.begin() + kMagicOffset;
    const auto magicEnd = std::find(magic, magic + sizeof(kMagic) - 1, uint8_t{0});
    if (AnsiString(magic, magicEnd) != kMagic || headerSize_ < kBaseHeaderSize || headerSize_ > size)
        return RefuseFileType();
    return true;
}

bool CDataBase::RefuseFileType()
{
    LogError("Wrong file type!");
    ShowMessage("Invalid file type!");
    return false;
}

// Raises EFileError.
void CDataBase::ReadHeaderFields()
{
    const auto fields = ReadAt<32>(*stream_, kCountersOffset);
    GetField<0>(fields, lastItemId_);
    GetField<4>(fields, lastStringId_);
    GetField<kIntervalOffset - kCountersOffset>(fields, intervalBegin_);
    GetField<kIntervalOffset - kCountersOffset + 8>(fields, intervalEnd_);
    GetField<kSelectionsOffset - kCountersOffset>(fields, selectedAccountIndex_);
    GetField<kSelectionsOffset - kCountersOffset + 4>(fields, selectedCurrencyRow_);
}

// The text ids of the header's text slots. Raises EFileError.
std::array<uint32_t, kTextSlotCount> CDataBase::ReadSlotTextIds()
{
    const auto slots = ReadAt<4 * kTextSlotCount>(*stream_, kTextSlotsOffset);
    std::array<uint32_t, kTextSlotCount> ids{};
    for (size_t slot = 0; slot < ids.size(); ++slot)
        ids[slot] = static_cast<uint32_t>(GetLittleEndian<4>(slots.data() + 4 * slot));
    return ids;
}

void CDataBase::LogSummary()
{
    LogInfo("| DataBase version: " + VersionToStr(static_cast<int32_t>(version_)));
    LogInfo("| File size: " + IntToStr(stream_->Size()) + " bytes");
    LogInfo("| Header size: " + IntToStr(headerSize_) + " bytes");
    const auto logRecords = [](const AnsiString& kind, size_t count, uint32_t bodySize) {
        LogInfo("| " + kind + ": " + IntToStr(count) + " * " + IntToStr(bodySize) + " bytes");
    };
    logRecords("Currencies", CurrencyIndexes.size(), kBodySize<CCurrencyRecord>);
    logRecords("Accounts", AccountIndexes.size(), kBodySize<CAccountRecord>);
    logRecords("SubTypes", SubTypeIndexes.size(), kBodySize<CSubTypeRecord>);
    logRecords("Transactions", TransactionIndexes.size(), kBodySize<CTransactionRecord>);
    logRecords("PlnTransactions", PlnTransactionIndexes.size(), kBodySize<CPlnTransactionRecord>);
}

bool CDataBase::ConvertOldBase(const AnsiString& /*fileName*/)
{
    return false;
}

void CDataBase::Close()
{
    if (fileName_.empty())  // nothing was opened since the last close
        return;
    // After a failed counter write the stream is gone already; what is in memory goes all the same.
    if (BaseOpen() && WriteCounters())
        WriteSelections();
    ResetToClosed();
    LogDetail("Base closed");
}

void CDataBase::WriteSelections()
{
    TBytes<8> selections{};
    PutField<0>(selections, selectedAccountIndex_);
    PutField<4>(selections, selectedCurrencyRow_);
    try {
        WriteHeaderBytes(kSelectionsOffset, selections);
    } catch (const EFileError& e) {
        LogError("[Close] Can't write the selections. " + AnsiString(e.what()));
    }
}

// The selections stay: the main window keeps them until the next base is opened.
void CDataBase::ResetToClosed()
{
    opened_ = false;
    ClearRecords();
    exchangeRates_.clear();
    plnTransactionItems_ = TPlnTransactionInterval();
    bookingRefusal_.clear();
    version_ = kBaseVersion;
    headerSize_ = kBaseHeaderSize;
    intervalBegin_ = 0.0;
    intervalEnd_ = 0.0;
    ReleaseStream();
    fileName_.clear();
    lastItemId_ = kInitialLastId;
    lastStringId_ = kInitialLastId;
}

// ---------------------------------------------------------------------------------------------
// Header values

TDateTime CDataBase::GetIntervalBegin() const
{
    return intervalBegin_;
}

TDateTime CDataBase::GetIntervalEnd() const
{
    return intervalEnd_;
}

bool CDataBase::SetInterval(TDateTime begin, TDateTime end)
{
    if (!CheckOpened("SetInterval"))
        return false;
    if (!IsValidDate(begin) || !IsValidDate(end) || DayOf(begin) > DayOf(end)) {
        LogWarning("[SetInterval] Wrong interval: " + DateToStr(begin) + " - " + DateToStr(end));
        return false;
    }
    const auto first = static_cast<TDateTime>(DayOf(begin));
    const auto last = static_cast<TDateTime>(DayOf(end));
    TBytes<16> interval{};
    PutField<0>(interval, first);
    PutField<8>(interval, last);
    // View state: handed to the operating system, on disk with the next change or the close.
    try {
        WriteHeaderBytes(kIntervalOffset, interval);
    } catch (const EFileError& e) {
        LogError("[SetInterval] Can't write the interval. " + AnsiString(e.what()));
        return false;
    }
    intervalBegin_ = first;
    intervalEnd_ = last;
    return true;
}

uint32_t CDataBase::GetSelectedAccountIndex() const
{
    return selectedAccountIndex_;
}

bool CDataBase::ReadSlotId(int8_t slot, uint32_t& id)
{
    try {
        GetField<0>(ReadAt<4>(*stream_, TextSlotOffset(slot)), id);
        return true;
    } catch (const EFileError& e) {
        LogError("[GetLocalizedString] Can't read slot " + IntToStr(slot) + ". " + e.what());
        return false;
    }
}

bool CDataBase::WriteSlotId(int8_t slot, uint32_t id)
{
    try {
        WriteHeaderBytes(TextSlotOffset(slot), Word(id));
        return true;
    } catch (const EFileError& e) {
        LogError("[SetLocalizedString] Can't write slot " + IntToStr(slot) + ". " + e.what());
        return false;
    }
}

AnsiString CDataBase::GetLocalizedString(int8_t slot, const AnsiString& defaultText)
{
    uint32_t id = 0;
    if (!IsTextSlot(slot) || !CheckBaseOpen("GetLocalizedString") || !ReadSlotId(slot, id))
        return {};
    if (id >= kInitialLastId)
        return GetString(id);
    if (!defaultText.empty())  // an empty one is what the slot holds already: a read stays a read
        SetLocalizedString(slot, defaultText);
    return defaultText;
}

bool CDataBase::SetLocalizedString(int8_t slot, const AnsiString& text)
{
    uint32_t oldId = 0;
    if (!IsTextSlot(slot) || !CheckOpened("SetLocalizedString") || !ReadSlotId(slot, oldId))
        return false;
    CWriteBatch batch(*this);
    // A password freed leaves nothing of itself in the file.
    const bool wipe = slot == kPasswordSlot;
    // The old text goes only once the slot names the new one.
    const uint32_t newId = AddString(text);
    if (newId == 0 && !text.empty())
        return false;
    if (!WriteSlotId(slot, newId)) {
        DelString(newId, wipe);
        return false;
    }
    DelString(oldId, wipe);
    return batch.End();
}

AnsiString CDataBase::GetPassword()
{
    return ShiftBytes(GetLocalizedString(kPasswordSlot, ""), +1);
}

bool CDataBase::SetPassword(const AnsiString& password)
{
    BeginChange();
    const AnsiString scrambled = ShiftBytes(password, -1);
    // A zero byte would end the stored text early and lock the owner out.
    if (scrambled.find('\0') != AnsiString::npos) {
        LogWarning("[SetPassword] Password refused: one of its bytes equals its length");
        Refuse("One of its characters cannot be kept in a password of this length; change a character or the "
               "length.");
        return false;
    }
    return SetLocalizedString(kPasswordSlot, scrambled);
}

// ---------------------------------------------------------------------------------------------
// The container

CBaseContainer::CBaseContainer() : createdBase_(std::make_unique<CDataBase>())
{
    bases_["Main"] = CBasePointer{createdBase_.get()};
}

CBaseContainer::~CBaseContainer() = default;

CDataBase* CBaseContainer::GetBase(const AnsiString& /*name*/)
{
    currentBase_ = bases_.begin()->second.Base;
    return currentBase_;
}
