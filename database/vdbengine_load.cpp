// Loading a base: one scan over the records of the file into the engine's maps, with the repairs
// it makes on the way.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <thread>
#include <type_traits>
#include <vector>

#include "database/taskthreads.h"
#include "database/vdbengine.h"
#include "services/include.h"

// One pass over the records of the file, from the stream position to its end, read in large
// chunks. The end of the file is followed as the scan itself moves it (the migration of old
// records appends to the file, repairs pad it), and read anew once reached, so that records
// appended during the scan are scanned in the same pass. Raises EFileError.
//
// The scan itself is one walk over the record headers, which makes every repair and fills every
// map but the transactions'. The bodies of the live transactions, nearly all of a file, are
// decoded apart, chunk by chunk, into index objects and day sums of their own, on decoder threads
// when the file is large; what a chunk gives is taken over in file order, so that the maps end up
// as if every transaction had been loaded one after the other.
class CVDBEngine::CLoadScan {
public:
    CLoadScan(CVDBEngine& engine, std::span<const uint32_t> headerTextIds)
        : engine_(engine), stream_(*engine.stream_), headerTextIds_(headerTextIds), coveredItemId_(engine.lastItemId_)
    {
    }

    // True when the counters were raised and must be written.
    bool Run()
    {
        int64_t offset = stream_.Position();
        fileSize_ = stream_.Size();
        ReserveMaps();
        // A bit for each text id up to the header's last, but not many more than the file could
        // hold texts, whatever a damaged header says.
        namedTextLimit_ = std::min<uint64_t>(engine_.lastStringId_, std::max<int64_t>(fileSize_ / 4, 65536)) + 1;
        namedTextBits_.assign((namedTextLimit_ + 63) / 64, 0);
        const unsigned decoders = DecoderCount(fileSize_ - offset);
        // A chunk is a 32nd of the file at most, so that the decoders share the work out evenly;
        // without decoders it is decoded at once, and one read's worth is enough.
        chunkFill_ = decoders > 0
                         ? static_cast<size_t>(std::clamp<int64_t>((fileSize_ - offset) / 32, kReadSize, kChunkSize))
                         : kReadSize;
        decoders_.emplace(decoders);
        taker_.emplace(decoders > 0 ? 1 : 0);
        // A large file is read ahead on a thread of its own, when the stream can read there: the
        // scan then only walks the chunks, and the copying from the system's cache is done meanwhile.
        reader_.emplace(
            decoders > 0 && fileSize_ - offset >= engine_.readAheadFrom_ && stream_.ReadsConcurrently() ? 1 : 0);
        while (offset < fileSize_ || offset < (fileSize_ = stream_.Size()))
            offset = ScanPlainRecords(ScanRecord(offset));
        DropReadAhead();
        HandOver();
        RecycleTakenOver(0);
        // What is left to do needs room of its own, and the chunks no more.
        current_.reset();
        spareChunks_ = decltype(spareChunks_)();
        const TRunParts run = OnDecoders();
        // Transactions that came out of id order are put in it first, unless some are left out:
        // each day's list is then filled in id order, with nothing to sort.
        if (TLoadNumbers places; engine_.TransactionIndexes.SortLoaded(places, decoders_->Count(), run))
            engine_.TransactionDays.FollowLoadedOrder(places, decoders_->Count(), run);
        engine_.TransactionDays.FinishLoading(decoders_->Count(), run);
        FinishMaps();
        const bool raised = RaiseCounters();
        CheckWhatRecordsName();
        FindSharedTexts();
        return raised;
    }

private:
    static constexpr size_t kChunkSize = size_t{1} << 20;  // the most that a decoder takes at once
    static constexpr size_t kReadSize = size_t{1} << 18;   // what the scan walks while it is in the cache
    static constexpr size_t kReadAhead = 2;                // chunks read ahead at most
    static constexpr size_t kOverlap = kRecordHeaderSize + kStringSlotSizes[4];  // of chunks read ahead
    // Below this many bytes of records a file is decoded on the scan's own thread.
    static constexpr int64_t kThreadedSize = int64_t{4} << 20;

    static constexpr int64_t EndOf(int64_t offset, uint32_t bodySize) { return offset + kRecordHeaderSize + bodySize; }

    static constexpr unsigned kMostDecoders = 7;

    // Runs parts of a task on the decoders' threads, once the scan has handed its last chunk over.
    TRunParts OnDecoders()
    {
        return [this](unsigned count, const std::function<void(unsigned)>& work) { decoders_->RunAll(count, work); };
    }

    static unsigned DecoderCount(int64_t recordBytes)
    {
        const unsigned cores = std::thread::hardware_concurrency();
        return recordBytes < kThreadedSize || cores < 2 ? 0 : std::min(cores - 1, kMostDecoders);
    }

    // A stretch of the file, read on as the scan walks it, the live texts and transactions the scan
    // met in it, and what decoding the transactions' bodies gives. A decoder reads the chunk and the
    // scan's constant members, and writes nothing but the chunk.
    struct CChunk {
        struct CRecord {
            uint32_t Id = 0;
            uint32_t Offset = 0;  // of the record in the file
        };
        // Room for kChunkSize bytes, far more than one fetch asks for; only what is read is touched.
        std::unique_ptr<uint8_t[]> Bytes = std::make_unique_for_overwrite<uint8_t[]>(kChunkSize);
        int64_t Start = 0;  // the file offset of Bytes
        size_t Length = 0;  // the bytes read so far
        std::vector<CRecord> Texts;
        std::vector<CRecord> Transactions;
        std::future<void> Decoded;
        std::future<void> TakenOver;
        TTransactionIndexes Indexes;
        CTransactionDays::CLoadPart Days;
        std::vector<uint32_t> TextIds;                // that the transactions name, beyond namedTextBits_
        std::vector<uint32_t> TextIdsNamedAgain;      // within namedTextBits_, named before already
        std::vector<uint32_t> RecordIdsAboveCovered;  // named ids above the header's last record id
    };

    // The bytes from offset on, as many of count as the file holds, through the current chunk.
    std::span<const uint8_t> Fetch(int64_t offset, size_t count)
    {
        if (!current_ || offset < current_->Start ||
            offset + static_cast<int64_t>(count) > current_->Start + static_cast<int64_t>(current_->Length))
            Read(offset, count);
        const size_t skip = static_cast<size_t>(offset - current_->Start);
        return {current_->Bytes.get() + skip, std::min(count, current_->Length - skip)};
    }

    // Reads on into the current chunk while the bytes asked for follow what it holds and fit in
    // it, else hands it over and reads the next from offset on. The reads are small enough for the
    // scan to walk what they bring while it is in the cache; the chunks are large enough to be
    // worth a decoder's while.
    void Read(int64_t offset, size_t count)
    {
        const auto end = static_cast<int64_t>(offset + count);
        if (!current_ || offset < current_->Start ||
            offset > current_->Start + static_cast<int64_t>(current_->Length) ||
            end > current_->Start + static_cast<int64_t>(chunkFill_)) {
            HandOver();
            current_ = TakeReadAhead(offset, end);
            if (!current_) {
                current_ = TakeSpareChunk();
                current_->Start = offset;
                current_->Length = 0;
                nextReadAhead_ = offset;
            }
            ReadAhead();
        }
        const int64_t from = current_->Start + static_cast<int64_t>(current_->Length);
        const size_t size =
            std::min(chunkFill_ - current_->Length, std::max(kReadSize, static_cast<size_t>(end - from)));
        stream_.SetPosition(from);
        current_->Length +=
            static_cast<size_t>(stream_.Read(current_->Bytes.get() + current_->Length, static_cast<int64_t>(size)));
    }

    std::unique_ptr<CChunk> TakeSpareChunk()
    {
        if (spareChunks_.empty())
            return std::make_unique<CChunk>();
        std::unique_ptr<CChunk> chunk = std::move(spareChunks_.back());
        spareChunks_.pop_back();
        return chunk;
    }

    // The chunk read ahead that holds offset and has room up to end, once read; none when the scan
    // has left the way the chunks were read ahead along (it skipped past a chunk it read itself, or
    // a read failed), and those are dropped.
    std::unique_ptr<CChunk> TakeReadAhead(int64_t offset, int64_t end)
    {
        if (readAhead_.empty())
            return nullptr;
        readAhead_.front().Read.wait();
        CChunk& chunk = *readAhead_.front().Chunk;
        if (offset < chunk.Start || offset >= chunk.Start + static_cast<int64_t>(chunk.Length) ||
            end > chunk.Start + static_cast<int64_t>(chunkFill_)) {
            DropReadAhead();
            return nullptr;
        }
        std::unique_ptr<CChunk> taken = std::move(readAhead_.front().Chunk);
        readAhead_.pop_front();
        return taken;
    }

    // Keeps the reader kReadAhead chunks ahead of the scan. Each chunk read ahead begins kOverlap
    // bytes before the end of the one before, so that the record that does not fit in the one
    // begins within the other. Nothing is read past the end of the file as the scan knows it,
    // where the scan itself may be appending.
    void ReadAhead()
    {
        if (reader_->Count() == 0)
            return;
        while (readAhead_.size() < kReadAhead) {
            const int64_t next = nextReadAhead_ + static_cast<int64_t>(chunkFill_ - kOverlap);
            if (next + static_cast<int64_t>(kOverlap) >= fileSize_)
                return;
            nextReadAhead_ = next;
            std::unique_ptr<CChunk> chunk = TakeSpareChunk();
            chunk->Start = nextReadAhead_;
            chunk->Length = 0;
            const auto size = static_cast<int64_t>(std::min<int64_t>(chunkFill_, fileSize_ - nextReadAhead_));
            CChunk& read = *chunk;
            readAhead_.push_back({std::move(chunk), reader_->Run([this, &read, size] {
                                      try {
                                          read.Length =
                                              static_cast<size_t>(stream_.ReadAt(read.Start, read.Bytes.get(), size));
                                      } catch (const EFileError&) {
                                          read.Length = 0;  // the scan reads it itself, and meets the error
                                      }
                                  })});
        }
    }

    void DropReadAhead()
    {
        for (CReadAhead& ahead : readAhead_) {
            ahead.Read.wait();
            spareChunks_.push_back(std::move(ahead.Chunk));
        }
        readAhead_.clear();
    }

    // Hands the current chunk over: its transactions are decoded, and what it holds is then taken
    // over into the engine's maps by the taker, one chunk after the other in file order. While
    // chunks are handed over the scan touches neither the maps of texts and transactions nor the
    // day sums.
    void HandOver()
    {
        if (!current_)
            return;
        if (current_->Texts.empty() && current_->Transactions.empty()) {
            spareChunks_.push_back(std::move(current_));
            return;
        }
        CChunk& chunk = *current_;
        chunk.Decoded = decoders_->Run([this, &chunk] { DecodeTransactions(chunk); });
        chunk.TakenOver = taker_->Run([this, &chunk] {
            chunk.Decoded.get();  // what the decoder threw is thrown on
            TakeOver(chunk);
        });
        handedOver_.push_back(std::move(current_));
        // Enough chunks in hand to keep every decoder busy, and no more: they hold their bytes.
        RecycleTakenOver(kMostDecoders + 2 - (reader_->Count() > 0 ? kReadAhead : 0));
    }

    // Reuses the chunks taken over, oldest first; waits for the oldest while more than mostLeft
    // are in hand.
    void RecycleTakenOver(size_t mostLeft)
    {
        while (!handedOver_.empty()) {
            CChunk& chunk = *handedOver_.front();
            if (handedOver_.size() <= mostLeft &&
                chunk.TakenOver.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                return;
            chunk.TakenOver.get();  // what the decoder or the taker threw is thrown here
            spareChunks_.push_back(std::move(handedOver_.front()));
            handedOver_.pop_front();
        }
    }

    void DecodeTransactions(CChunk& chunk)
    {
        chunk.Days.Reserve(chunk.Transactions.size());
        for (const CChunk::CRecord& transaction : chunk.Transactions) {
            TBodyBytes<CTransactionRecord> bytes;
            std::memcpy(bytes.data(), chunk.Bytes.get() + (EndOf(transaction.Offset, 0) - chunk.Start), bytes.size());
            CTransactionRecord body;
            Decode(bytes, body);
            chunk.Indexes.Load(transaction.Id, transaction.Offset, body);
            chunk.Days.Load(body);
            for (const uint32_t id : TextIdsOf(body)) {
                if (id < namedTextLimit_) {
                    const uint64_t bit = uint64_t{1} << id % 64;
                    const uint64_t before =
                        std::atomic_ref<uint64_t>(namedTextBits_[id / 64]).fetch_or(bit, std::memory_order_relaxed);
                    if ((before & bit) != 0 && id >= kInitialLastId)
                        chunk.TextIdsNamedAgain.push_back(id);
                } else {
                    chunk.TextIds.push_back(id);
                }
            }
            for (const uint32_t id : RecordIdsOf(body))
                if (id > coveredItemId_)
                    chunk.RecordIdsAboveCovered.push_back(id);
        }
        chunk.Days.FinishLoading();
    }

    void TakeOver(CChunk& chunk)
    {
        for (const CChunk::CRecord& text : chunk.Texts)
            engine_.stringIndexes_.Load(text.Id, text.Offset);
        engine_.TransactionIndexes.Adopt(chunk.Indexes);
        engine_.TransactionDays.Adopt(chunk.Days);
        transactionTextIds_.insert(transactionTextIds_.end(), chunk.TextIds.begin(), chunk.TextIds.end());
        chunk.TextIds.clear();
        textIdsNamedAgain_.insert(textIdsNamedAgain_.end(), chunk.TextIdsNamedAgain.begin(),
                                  chunk.TextIdsNamedAgain.end());
        chunk.TextIdsNamedAgain.clear();
        transactionRecordIds_.insert(transactionRecordIds_.end(), chunk.RecordIdsAboveCovered.begin(),
                                     chunk.RecordIdsAboveCovered.end());
        chunk.RecordIdsAboveCovered.clear();
        chunk.Texts.clear();
        chunk.Transactions.clear();
    }

    // Room for as many transactions and texts as the file can hold, so that the two largest maps
    // are not copied as they grow. Only the part that is filled is ever touched.
    void ReserveMaps()
    {
        constexpr int64_t kMostReserved = int64_t{1} << 23;
        const int64_t records = fileSize_ - stream_.Position();
        const auto transactions = static_cast<size_t>(
            std::clamp<int64_t>(records / EndOf(0, kBodySize<CTransactionRecord>), 0, kMostReserved));
        engine_.TransactionIndexes.reserve(transactions);
        engine_.TransactionDays.Reserve(transactions);
        engine_.stringIndexes_.reserve(
            static_cast<size_t>(std::clamp<int64_t>(records / EndOf(0, kStringSlotSizes[0]), 0, kMostReserved)));
    }

    // The file grew or shrank by the scan's own writes.
    void SizeChanged() { fileSize_ = stream_.Size(); }

    CRecordHeader ReadHeader(int64_t offset)
    {
        TRecordHeaderBytes bytes{};
        const std::span<const uint8_t> read = Fetch(offset, bytes.size());
        std::memcpy(bytes.data(), read.data(), read.size());
        if (read.size() < bytes.size()) {
            // The rest of the header is zeros now; the body check below frees the record.
            LogWarning("[LoadRecords] Record header cut short at offset " + IntToStr(offset) + ": padded");
            engine_.Resize(offset + kRecordHeaderSize);
            SizeChanged();
        }
        CRecordHeader header;
        Decode(bytes, header);
        return header;
    }

    // Returns the offset of the next record.
    int64_t ScanRecord(int64_t offset)
    {
        const CRecordHeader header = ReadHeader(offset);
        const auto at = static_cast<uint32_t>(offset);
        switch (header.Type) {
        case RecordType::Filler:
            return SkipBody(at, header);
        case RecordType::Currency:
            return ScanCurrent<CCurrencyRecord>(at, header);
        case RecordType::SubType:
            return ScanCurrent<CSubTypeRecord>(at, header);
        case RecordType::Account:
            return ScanCurrent<CAccountRecord>(at, header);
        case RecordType::ExchangeRate:
            return ScanCurrent<CExchangeRateRecord>(at, header);
        case RecordType::Transaction:
            return ScanCurrent<CTransactionRecord>(at, header);
        case RecordType::PlnTransaction:
            return ScanCurrent<CPlnTransactionRecord>(at, header);
        case RecordType::OldAccount101:
            return Migrate(at, header, InitOldRecord101, ConvertRecord101To103);
        case RecordType::OldTransaction200:
            return Migrate(at, header, InitOldRecord200, ConvertRecord200To206);
        case RecordType::OldTransaction201:
            return Migrate(at, header, InitOldRecord201, ConvertRecord201To206);
        case RecordType::OldPlnTransaction202:
            return Migrate(at, header, InitOldRecord201, ConvertRecord202To207);
        case RecordType::OldTransaction203:
            return Migrate(at, header, InitOldRecord203, ConvertRecord203To206);
        case RecordType::OldTransaction204:
            return Migrate(at, header, InitOldRecord204, ConvertRecord204To206);
        case RecordType::OldPlnTransaction205:
            return Migrate(at, header, InitOldRecord205, ConvertRecord205To207);
        default:
            if (StringSlotSize(header.Type) != 0)
                return ScanString(at, header);
            LogWarning("Unknown record missed. Record type: " + IntToStr(header.Type));
            return SkipBody(at, header);
        }
    }

    // Free filler and records of unknown types are skipped by their body length. A length past
    // the end of the file is damage: it is cut to the end, so that it cannot swallow records
    // appended later, and the scan ends there.
    int64_t SkipBody(uint32_t offset, CRecordHeader header)
    {
        if (EndOf(offset, header.Length) > fileSize_) {
            LogWarning("[LoadRecords] Record at offset " + IntToStr(offset) +
                       " runs past the end of the file: cut to " + IntToStr(fileSize_) + " bytes");
            header.Length = static_cast<uint32_t>(fileSize_ - EndOf(offset, 0));
            engine_.WriteRecordHeader(offset, header);
        }
        return EndOf(offset, header.Length);
    }

    int64_t ScanString(uint32_t offset, CRecordHeader header)
    {
        const uint32_t slotSize = StringSlotSize(header.Type);
        CompleteCutRecord(offset, header, slotSize);
        NoteText(offset, header.Type, header.Id, header.State == RecordState::Free);
        return EndOf(offset, slotSize);
    }

    void NoteText(uint32_t offset, uint8_t type, uint32_t id, bool free)
    {
        maxStringId_ = std::max(maxStringId_, id);
        if (free)
            freeTexts_.push_back({type, offset, id});
        else
            current_->Texts.push_back({id, offset});  // the text is read when it is looked up
    }

    template <RecordBody TBody>
    void NoteRecord(uint32_t offset, uint32_t id, bool free)
    {
        maxRecordId_ = std::max(maxRecordId_, id);
        if (free) {
            engine_.FreeRecordsOf<TBody>().push(offset);
        } else if constexpr (std::is_same_v<TBody, CTransactionRecord>) {
            FetchBody(offset, kBodySize<TBody>);  // it is decoded from the chunk that holds it
            current_->Transactions.push_back({id, offset});
        } else {
            TBody body;
            ReadBody(offset, body);
            engine_.IndexesOf<TBody>().Load(id, offset, body);
        }
    }

    // The texts and transactions that need neither repair nor another read, nearly every record
    // of a file, straight from the current chunk, as ScanString and ScanCurrent would scan them
    // but without their general way through every record kind. Returns the offset of the first
    // record left to ScanRecord.
    int64_t ScanPlainRecords(int64_t offset)
    {
        if (!current_)
            return offset;
        const int64_t start = current_->Start;
        const int64_t end = start + static_cast<int64_t>(current_->Length);
        while (EndOf(offset, 0) <= end) {
            const uint8_t* const header = current_->Bytes.get() + (offset - start);
            const uint8_t type = header[1];
            const auto id = static_cast<uint32_t>(GetLittleEndian<4>(header + 4));
            const bool free = header[0] == RecordState::Free;
            const auto at = static_cast<uint32_t>(offset);
            if (type == RecordType::Transaction) {
                constexpr uint32_t bodySize = kBodySize<CTransactionRecord>;
                if (GetLittleEndian<4>(header + 8) == 0 || EndOf(offset, bodySize) > end)
                    break;
                NoteRecord<CTransactionRecord>(at, id, free);
                offset = EndOf(offset, bodySize);
            } else if (const uint32_t slotSize = StringSlotSize(type);
                       slotSize != 0 && EndOf(offset, slotSize) <= fileSize_) {
                NoteText(at, type, id, free);
                offset = EndOf(offset, slotSize);
            } else {
                break;
            }
        }
        return offset;
    }

    template <RecordBody TBody>
    int64_t ScanCurrent(uint32_t offset, CRecordHeader header)
    {
        constexpr uint32_t bodySize = kBodySize<TBody>;
        if (header.Length == 0) {
            header.Length = bodySize;
            engine_.WriteRecordHeader(offset, header);
        }
        CompleteCutRecord(offset, header, bodySize);
        NoteRecord<TBody>(offset, header.Id, header.State == RecordState::Free);
        return EndOf(offset, bodySize);
    }

    // A live old record is converted and appended at the end of the file under its id; the old
    // place, live or free, becomes filler of the old length.
    template <typename TOld, typename TNew>
    int64_t Migrate(uint32_t offset, CRecordHeader header, void (*init)(TOld&), TNew (*convert)(const TOld&))
    {
        constexpr uint32_t oldSize = kBodySize<TOld>;
        CompleteCutRecord(offset, header, oldSize);
        if (header.State != RecordState::Free) {
            TOld old;
            init(old);
            ReadBody(offset, old);
            const CRecordHeader converted{RecordState::Live, kRecordTypeOf<TNew>, 0, header.Id, kBodySize<TNew>};
            engine_.WriteRecord(engine_.AppendOffset(kBodySize<TNew>), converted, Encode(convert(old)));
            SizeChanged();
        }
        header.Type = RecordType::Filler;
        header.Id = 0;
        header.Length = oldSize;
        engine_.WriteRecordHeader(offset, header);
        return EndOf(offset, oldSize);
    }

    template <typename TBody>
    void ReadBody(uint32_t offset, TBody& body)
    {
        TBodyBytes<TBody> bytes;
        std::memcpy(bytes.data(), FetchBody(offset, kBodySize<TBody>).data(), bytes.size());
        Decode(bytes, body);
    }

    // The whole body of the record at offset, in the current chunk.
    std::span<const uint8_t> FetchBody(uint32_t offset, uint32_t bodySize)
    {
        const std::span<const uint8_t> read = Fetch(EndOf(offset, 0), bodySize);
        if (read.size() < bodySize)
            throw EReadError("stream_ read error");
        return read;
    }

    // A record of a fixed size that the end of the file cuts short is an interrupted append. The
    // file is padded with zeros to the record's full length and the record marked free, so that it
    // is neither read half-way nor left to swallow the next record appended.
    void CompleteCutRecord(uint32_t offset, CRecordHeader& header, uint32_t bodySize)
    {
        const int64_t end = EndOf(offset, bodySize);
        if (end <= fileSize_)
            return;
        if (end > kMaxBaseFileSize)
            throw EWriteError("The base file would reach 4 GiB");
        LogWarning("[LoadRecords] Record cut short at offset " + IntToStr(offset) + ", type " + IntToStr(header.Type) +
                   ": padded and marked free");
        engine_.Resize(end);
        SizeChanged();
        header.State = RecordState::Free;
        engine_.WriteRecordHeader(offset, header);
    }

    // Records of one id after the first are left out of the maps (of texts, the last one stays).
    // The others are freed in the file as well, so that none comes back once the one kept is
    // deleted: a conversion of an old record cut short leaves such a twin at the end of the file.
    void FinishMaps()
    {
        const auto duplicate = [&](uint32_t id, const auto& index) {
            LogWarning("[LoadRecords] Duplicate record ID missed: " + IntToStr(id));
            engine_.MarkRecordFree(index.Offset);
        };
        engine_.CurrencyIndexes.FinishLoading(duplicate);
        engine_.AccountIndexes.FinishLoading(duplicate);
        engine_.SubTypeIndexes.FinishLoading(duplicate);
        engine_.ExchangeRateIndexes.FinishLoading(duplicate);
        // The two large maps are put in order on the decoders' threads.
        const unsigned parts = decoders_->Count();
        const TRunParts run = OnDecoders();
        engine_.TransactionIndexes.FinishLoading(
            [&](uint32_t id, const CTransactionIndex& index) {
                duplicate(id, index);
                engine_.TransactionDays.Remove(index);
                transactionLeftOut_ = true;
            },
            parts, run);
        engine_.PlnTransactionIndexes.FinishLoading(duplicate);
        engine_.stringIndexes_.FinishLoading(
            [&](uint32_t id, const CTextEntry& entry) {
                LogWarning("[LoadRecords] Duplicate string ID missed: " + IntToStr(id));
                engine_.MarkRecordFree(entry.Offset);
            },
            parts, run);
    }

    // A file whose counters lag behind its records (an add interrupted before the counters were
    // written) would hand out ids that are already taken; a damaged one whose counters stand below
    // the reserved ids would hand out ids that read as "none" (and texts that read as empty).
    bool RaiseCounters()
    {
        const bool itemRaised = RaiseCounter(engine_.lastItemId_, maxRecordId_, "item");
        const bool stringRaised = RaiseCounter(engine_.lastStringId_, maxStringId_, "string");
        return itemRaised || stringRaised;
    }

    static bool RaiseCounter(uint32_t& counter, uint32_t highestInFile, const char* kind)
    {
        const uint32_t lowest = std::max(highestInFile, kInitialLastId);
        if (counter >= lowest)
            return false;
        LogWarning("[LoadRecords] Last " + AnsiString(kind) + " ID raised from " + IntToStr(counter) + " to " +
                   IntToStr(lowest));
        counter = lowest;
        return true;
    }

    // ---- What the records name --------------------------------------------------------------

    // One walk over the ids that the live records and the file header name, once every record is
    // known (a free text slot may lie after a record that names it):
    // - an id above the counters can only be named by a damaged file whose text or record is lost:
    //   the counters pass it by from now on, so that nothing new takes its place;
    // - a reused text slot keeps its text id, so a free slot that a live record still names (a text
    //   freed before its record by an older program, or damage) is never reused: the record would
    //   show the new text.
    void CheckWhatRecordsName()
    {
        const CFreeTextIds freeIds(freeTexts_);
        std::vector<uint32_t> namedFree;
        const auto text = [&](uint32_t id) {
            if (id > engine_.lastStringId_)
                engine_.missingNamedTextIds_.insert(id);
            else if (freeIds.Contains(id))
                namedFree.push_back(id);
        };
        const auto visit = [&](const auto& indexes) {
            for (const auto& entry : indexes) {
                for (const uint32_t id : TextIdsOf(entry.second->Body))
                    text(id);
                for (const uint32_t id : RecordIdsOf(entry.second->Body))
                    if (id > engine_.lastItemId_)
                        engine_.MissingNamedRecordIds.insert(id);
            }
        };
        visit(engine_.CurrencyIndexes);
        visit(engine_.AccountIndexes);
        visit(engine_.SubTypeIndexes);
        visit(engine_.ExchangeRateIndexes);
        visit(engine_.PlnTransactionIndexes);
        for (const uint32_t id : headerTextIds_)
            text(id);
        // What the transactions name was gathered as they were decoded, also for those that
        // FinishMaps left out, which name nothing: then they are visited after all.
        if (transactionLeftOut_) {
            visit(engine_.TransactionIndexes);
        } else {
            // A named text id within the header's count is never missing, and is named free when
            // a free slot holds it.
            for (const CFreeText& slot : freeTexts_)
                if (slot.Id < namedTextLimit_ && (namedTextBits_[slot.Id / 64] >> slot.Id % 64 & 1) != 0)
                    namedFree.push_back(slot.Id);
            for (const uint32_t id : transactionTextIds_)
                text(id);
            for (const uint32_t id : transactionRecordIds_)
                if (id > engine_.lastItemId_)
                    engine_.MissingNamedRecordIds.insert(id);
        }
        std::sort(namedFree.begin(), namedFree.end());
        for (const CFreeText& slot : freeTexts_)
            if (!std::binary_search(namedFree.begin(), namedFree.end(), slot.Id))
                engine_.freeStringSlots_[slot.Type - RecordType::FirstStringSlot].push(slot.Offset);
    }

    // No program names one text twice, but a damaged file may: a text named by several records or
    // header slots is freed only by the last of them to let it go (see DelString), so that none
    // loses it to another's edit or deletion. Runs after CheckWhatRecordsName, whose bits and lists
    // of what the transactions name it takes over.
    void FindSharedTexts()
    {
        std::vector<uint32_t> again;   // every naming of a text after its first
        std::vector<uint32_t> beyond;  // the namings of ids beyond namedTextBits_
        if (transactionLeftOut_) {
            // Those left out were counted as well: every transaction is counted anew.
            std::fill(namedTextBits_.begin(), namedTextBits_.end(), 0);
        } else {
            again = std::move(textIdsNamedAgain_);
            beyond = std::move(transactionTextIds_);
        }
        const auto name = [&](uint32_t id) {
            if (id < kInitialLastId)  // names no text
                return;
            if (id >= namedTextLimit_) {
                beyond.push_back(id);
                return;
            }
            const uint64_t bit = uint64_t{1} << id % 64;
            if ((namedTextBits_[id / 64] & bit) != 0)
                again.push_back(id);
            namedTextBits_[id / 64] |= bit;
        };
        const auto visit = [&](const auto& indexes) {
            for (const auto& entry : indexes)
                for (const uint32_t id : TextIdsOf(entry.second->Body))
                    name(id);
        };
        visit(engine_.CurrencyIndexes);
        visit(engine_.AccountIndexes);
        visit(engine_.SubTypeIndexes);
        visit(engine_.ExchangeRateIndexes);
        visit(engine_.PlnTransactionIndexes);
        if (transactionLeftOut_)
            visit(engine_.TransactionIndexes);
        for (const uint32_t id : headerTextIds_)
            name(id);
        std::sort(beyond.begin(), beyond.end());
        for (size_t i = 1; i < beyond.size(); ++i)
            if (beyond[i] == beyond[i - 1] && beyond[i] >= kInitialLastId)
                again.push_back(beyond[i]);
        for (const uint32_t id : again)
            if (engine_.stringIndexes_.contains(id))
                ++engine_.sharedTextNamings_.try_emplace(id, 1).first->second;
        constexpr size_t kMostLogged = 20;
        size_t logged = 0;
        for (const auto& [id, namings] : engine_.sharedTextNamings_) {
            if (logged++ == kMostLogged) {
                LogWarning("[LoadRecords] " + IntToStr(engine_.sharedTextNamings_.size() - kMostLogged) +
                           " more string IDs are named more than once");
                break;
            }
            LogWarning("[LoadRecords] String ID " + IntToStr(id) + " is named " + IntToStr(namings) +
                       " times: it is freed only by the last");
        }
    }

    struct CFreeText {
        uint8_t Type = 0;
        uint32_t Offset = 0;
        uint32_t Id = 0;
    };

    // The ids of the free text slots. A file's text ids are dense, so they make a bitmap over their
    // span; a damaged file's span may be too wide for one, and is searched instead.
    class CFreeTextIds {
    public:
        explicit CFreeTextIds(const std::vector<CFreeText>& slots);
        bool Contains(uint32_t id) const
        {
            if (ids_.empty() || id < ids_.front() || id > ids_.back())
                return false;
            return mapped_.empty() ? std::binary_search(ids_.begin(), ids_.end(), id) : mapped_[id - ids_.front()];
        }

    private:
        static constexpr uint64_t kMostMapped = uint64_t{1} << 26;
        std::vector<uint32_t> ids_;  // sorted
        std::vector<bool> mapped_;
    };

    CVDBEngine& engine_;
    TStream& stream_;
    std::span<const uint32_t> headerTextIds_;
    std::vector<CFreeText> freeTexts_;  // in file order
    int64_t fileSize_ = 0;
    uint32_t maxRecordId_ = 0;
    uint32_t maxStringId_ = 0;
    size_t chunkFill_ = kChunkSize;  // the bytes a chunk is filled with at most
    const uint32_t coveredItemId_;   // the last record id as the header holds it

    // What the transactions name, gathered chunk by chunk: the text ids up to the header's last
    // one as bits, set by the decoders at the same time, and the others as they are
    uint64_t namedTextLimit_ = 0;  // the ids below it are bits
    std::vector<uint64_t> namedTextBits_;
    std::vector<uint32_t> transactionTextIds_;
    std::vector<uint32_t> transactionRecordIds_;  // above coveredItemId_
    std::vector<uint32_t> textIdsNamedAgain_;     // of the transactions, within namedTextBits_
    bool transactionLeftOut_ = false;             // a duplicate id

    std::unique_ptr<CChunk> current_;                 // the chunk the scan reads from
    std::deque<std::unique_ptr<CChunk>> handedOver_;  // in file order
    std::vector<std::unique_ptr<CChunk>> spareChunks_;
    struct CReadAhead {
        std::unique_ptr<CChunk> Chunk;
        std::future<void> Read;
    };
    std::deque<CReadAhead> readAhead_;  // in file order
    int64_t nextReadAhead_ = 0;         // where the last chunk read ahead, or the current one, begins
    // Last: stopped before the chunks they work on go
    std::optional<CTaskThreads> decoders_;
    std::optional<CTaskThreads> taker_;
    std::optional<CTaskThreads> reader_;
};

CVDBEngine::CLoadScan::CFreeTextIds::CFreeTextIds(const std::vector<CFreeText>& slots)
{
    ids_.reserve(slots.size());
    for (const CFreeText& slot : slots)
        ids_.push_back(slot.Id);
    std::sort(ids_.begin(), ids_.end());
    if (!ids_.empty() && uint64_t{ids_.back()} - ids_.front() < kMostMapped) {
        mapped_.assign(ids_.back() - ids_.front() + 1, false);
        for (const uint32_t id : ids_)
            mapped_[id - ids_.front()] = true;
    }
}

bool CVDBEngine::LoadRecords(std::span<const uint32_t> headerTextIds)
{
    ClearRecords();
    if (!stream_)
        return false;
    headerTextIds_.assign(headerTextIds.begin(), headerTextIds.end());
    // Migrations and repairs reach the disk together, once the scan is through.
    CWriteBatch batch(*this);
    bool raised = false;
    try {
        const int64_t size = stream_->Size();
        if (size > kMaxBaseFileSize) {
            LogError("[LoadRecords] File is too large: " + IntToStr(size) + " bytes");
            return false;
        }
        raised = CLoadScan(*this, headerTextIds).Run();
        raised = RecoverExhaustedCounters() || raised;
    } catch (const EFileError& e) {
        ClearRecords();
        LogError("[LoadRecords] Can't read records. " + AnsiString(e.what()));
        NoteFailure(e.Failure());
        return false;
    }
    // Counters that were not raised are what the header holds already.
    return (!raised || WriteCounters()) && batch.End();
}
