#pragma once
// The grouped tree behind the transactions view: three top nodes (incomings, expenses,
// transfers), below them optional levels for section, family member, the category path and
// groups of transactions with the same description, and one leaf per transaction. Every node
// carries the total of everything below it, its share of its parent's total and a summed
// quantity.
//
// Each node is linked to the tree-view item that shows it: the item's Data points at the node
// and the node's Item at the item. The link holds whichever side goes first: a node deletes its
// item (and the items below it) when it is deleted or cleared, and an item deleted by the view
// (cleared, destroyed, or one item deleted by the program) unlinks itself from its node. A node
// met again by a refill without an item gets a new one.
#include <QPointer>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "database/vdbengine.h"
#include "platform/ansistring.h"
#include "platform/currency.h"
#include "platform/datetime.h"
#include "platform/gui/treeview.h"

class CDataBase;

namespace NodeKind {
constexpr int8_t Incomings = 0;
constexpr int8_t Expenses = 1;
constexpr int8_t Transfers = 3;
constexpr int8_t Member = 4;
constexpr int8_t Section = 5;
constexpr int8_t Category = 6;
constexpr int8_t Group = 7;  // transactions with the same description
constexpr int8_t Leaf = 8;   // one transaction
}  // namespace NodeKind

class CTransactionNode {
public:
    using TChildren = std::map<uint32_t, std::unique_ptr<CTransactionNode>>;

    CTransactionNode() = default;
    ~CTransactionNode();
    CTransactionNode(const CTransactionNode&) = delete;
    CTransactionNode& operator=(const CTransactionNode&) = delete;

    // Children by key, in ascending key order: the record id of a member, section or category,
    // the transaction id of a leaf, the id of the first transaction of a group; 1, 2 and 3 for
    // the top nodes.
    TChildren Children;
    int8_t Kind = NodeKind::Incomings;
    uint32_t Depth = 0;         // levels below the top node; leaves and groups keep 0
    TTreeNode* Item = nullptr;  // the tree-view item that shows this node
    AnsiString Text;            // the display name, always the text of TextId (a top node: its caption)
    AnsiString AccountText;     // leaves: the account shown in the Account column
    uint32_t TextId = 0;        // the name of a member, section or category; a leaf's description
    uint32_t RecordId = 0;      // the member, section or category record of this level
    Currency Total;             // leaves: the amount as placed; others: the sum of the children
    int8_t Percent = 0;         // share of the parent's total, whole percent, saturated
    int64_t Quantity = 0;       // value x 10000; others: the sum of the children
    TDateTime Date = 0.0;       // leaves: the transaction's date
    bool ShowQuantity = false;
    bool ShowPercent = true;
    uint32_t TransactionId = 0;  // leaves: the transaction or planned transaction; 0 elsewhere
    bool Used = true;            // met by the current fill; unmarked nodes are pruned afterwards

    bool IsLeaf() const { return Kind == NodeKind::Leaf; }
    bool IsLeafOrGroup() const { return Kind == NodeKind::Leaf || Kind == NodeKind::Group; }

    // The child under key, marked as met; a new one as cleared when there is none.
    // Returns the child and whether it existed.
    std::pair<CTransactionNode*, bool> GetChild(uint32_t key);

    // With recalc, a node that is not a leaf first sums its children again and sets their
    // percentages; without, the stored values are returned.
    Currency CalcTotal(bool recalc);
    int64_t CalcQuantity(bool recalc);
    // Each child's share of this node's total; 0 for every child of a total of 0.
    void SetChildPercentages();

    // The total per unit of quantity; nothing while the quantity is 0.
    std::optional<Currency> Price() const;

    // Unmarks this node and everything below it.
    void UnmarkAll();
    // Deletes, bottom up, every unmarked node that has no children left.
    void RemoveUnused();
    // Deletes the children and the item, and resets every field as for a new node.
    void Clear();

private:
    void DeleteItem();
};

class CTransactionsTree : public CTransactionNode {
public:
    // The view's items are made and deleted by the tree. dataBase gives the names and texts.
    CTransactionsTree(TTreeView* treeView, CDataBase* dataBase, const AnsiString& incomingsCaption,
                      const AnsiString& expensesCaption, const AnsiString& transfersCaption);

    QPointer<TTreeView> TreeView;
    CDataBase* DataBase;
    AnsiString IncomingsCaption;
    AnsiString ExpensesCaption;
    AnsiString TransfersCaption;
    uint32_t AccountId = 0;  // the account of the last single-account fill
    bool GroupBySections = true;
    bool GroupByMembers = true;
    bool GroupByTypes = true;
    bool GroupByDescription = true;

    // The top nodes; nullptr when absent.
    CTransactionNode* Incomings() const { return Top(kIncomingsKey); }
    CTransactionNode* Expenses() const { return Top(kExpensesKey); }
    CTransactionNode* Transfers() const { return Top(kTransfersKey); }

    // Fills the tree from a range of the database, then recalculates. clear rebuilds the nodes and
    // the view's items from nothing; otherwise what is met again is kept with its item (so
    // expansion and selection survive) and what is not met is pruned. showEmpty adds every
    // income and expense category, used or not.
    // One account's transactions:
    void Fill(TTransactionRefs::const_iterator first, TTransactionRefs::const_iterator last, uint32_t accountId,
              bool clear, bool showEmpty);
    // One account's planned transactions:
    void FillPln(TPlnTransactionInterval::const_iterator first, TPlnTransactionInterval::const_iterator last,
                 uint32_t accountId, bool clear, bool showEmpty);
    // Every account's incomes and expenses, converted into the currency:
    void FillAll(TTransactionRefs::const_iterator first, TTransactionRefs::const_iterator last, uint32_t currencyId,
                 CDataBase* dataBase, bool clear, bool showEmpty);
    void FillAllPln(TPlnTransactionInterval::const_iterator first, TPlnTransactionInterval::const_iterator last,
                    uint32_t currencyId, CDataBase* dataBase, bool clear, bool showEmpty);

    // Places one transaction as seen from AccountId (an expense, an income or, with the setting
    // "ShowTransfers" at 1, a transfer).
    void AddAccountTransaction(const CTransactionRecord& body, uint32_t id);
    // Places one transaction of the all-accounts tree: its amount converted into the currency at
    // the rate of dataBase rounded to 4 decimals; transfers are left out.
    void AddTransaction(const CTransactionRecord& body, uint32_t id, uint32_t currencyId, CDataBase* dataBase);

    // Totals, percentages and quantities; the top nodes' items are expanded.
    void Recalculate();

    // New captions, taken over by the top nodes that exist.
    void SetCaptions(const AnsiString& incomingsCaption, const AnsiString& expensesCaption,
                     const AnsiString& transfersCaption);

    // The steps of a fill.
    void BuildRoots(bool clear, bool allAccounts);
    void AttachNode(CTransactionNode* parent, CTransactionNode* child, int8_t kind);
    CTransactionNode* PlaceTransaction(CTransactionNode* top, uint32_t memberId, uint32_t sectionId,
                                       uint32_t categoryId, uint32_t descriptionId, uint32_t id);
    // The node of a member, section or category under parent, below the nodes of its ancestors;
    // parent itself for a record that does not exist.
    CTransactionNode* GetCategoryNode(CTransactionNode* parent, uint32_t id, int8_t kind);
    // Nodes for every category below parentId, whole subtrees.
    void AddCategories(CTransactionNode* node, uint32_t parentId, uint32_t depth);

private:
    static constexpr uint32_t kIncomingsKey = 1;
    static constexpr uint32_t kExpensesKey = 2;
    static constexpr uint32_t kTransfersKey = 3;

    CTransactionNode* Top(uint32_t key) const;
    // The top node of the kind, made when missing, with its caption.
    CTransactionNode* TopNode(int8_t kind);
    CTransactionNode* CategoryLevel(CTransactionNode* parent, const CSubTypeItem& record, int8_t kind);
    CTransactionNode* DescriptionGroup(CTransactionNode* level, const AnsiString& description);
    static void MoveGroupAside(CTransactionNode& level, uint32_t id);
    void BeginFill(bool clear, bool allAccounts, bool showEmpty);
    void EndFill(bool clear);
    // Places a transaction under the top node of the kind with what every leaf carries.
    CTransactionNode& PlaceLeaf(int8_t topKind, const CTransactionRecord& body, uint32_t id, Currency total,
                                uint32_t accountId);
    AnsiString AccountName(uint32_t accountId) const;
};

// How the view paints a node's row.
struct TTransactionNodeStyle {
    int Band = 0;        // the 20-pixel band of the skin picture behind the row
    uint32_t Color = 0;  // text colour, 0x00BBGGRR
    int FontSize = 8;
    bool Bold = false;
};

TTransactionNodeStyle GetTransactionNodeStyle(int8_t kind, uint32_t depth);

// The node a tree-view item shows; nullptr for no item.
inline CTransactionNode* NodeOf(const TTreeNode* item)
{
    return item ? item->DataAs<CTransactionNode>() : nullptr;
}
