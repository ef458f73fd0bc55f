/*
 * Builds the transactions tree from ranges of database records. Each record becomes a leaf under a
 * top node and the optional section, member, category and description levels. Totals, percentages
 * and quantities are then summed bottom up. Nodes are found again by key through GetChild, which
 * marks them Used. A fill without clear therefore keeps the nodes it meets, with their view items,
 * and prunes the rest. BeginFill, the placements and EndFill run in that order, and view items are
 * made in AttachNode and unlinked from either side.
 */
#include "ui/main/node.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "database/plinqdb.h"
#include "services/include.h"
#include "services/settingsstorage.h"

namespace {

// The item of a node: when the view deletes it, the node forgets it.
class CNodeItem final : public TTreeNode {
public:
    // Data points at the node so NodeOf can find it from the item.
    explicit CNodeItem(CTransactionNode* node) { Data = node; }
    ~CNodeItem() override
    {
        // DeleteItem sets Data to nullptr before deleting, so this unlink is for deletions that
        // the view starts.
        if (auto* node = DataAs<CTransactionNode>())
            node->Item = nullptr;
    }
    CNodeItem(const CNodeItem&) = delete;
    CNodeItem& operator=(const CNodeItem&) = delete;
};

int64_t SaturatingSum(int64_t a, int64_t b)
{
    // Quantities are plain raw int64 values; passing them through Currency borrows its saturating
    // addition instead of overflowing.
    return SaturatingAdd(Currency::FromRaw(a), Currency::FromRaw(b)).Raw;
}

// child / total as whole percent, rounded half up and kept within 8 bits.
int8_t Share(Currency child, Currency total)
{
    // Callers skip a total of 0. For example 1 of 3 gives 33.33 + 0.5, truncated to 33; 2 of 3
    // gives 67. A child of 300 under a total of 100 is cut to 127.
    const double percent = std::trunc(static_cast<double>(child.Raw) / static_cast<double>(total.Raw) * 100.0 + 0.5);
    return static_cast<int8_t>(std::clamp(percent, static_cast<double>(std::numeric_limits<int8_t>::min()),
                                          static_cast<double>(std::numeric_limits<int8_t>::max())));
}

bool ShowTransfersOn()
{
    // Read on each call, so a changed setting counts from the next fill.
    return GetSettings()->GetInt(ShowTransfers, 0) == 1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CTransactionNode

CTransactionNode::~CTransactionNode()
{
    // Deleting the item takes the child items with it, and each of them unlinks its child node.
    // The children that Children destroys afterwards find no item left.
    DeleteItem();
}

void CTransactionNode::DeleteItem()
{
    // Item is cleared and Data cut before the delete, so the CNodeItem destructor does not write
    // back into this node.
    TTreeNode* item = std::exchange(Item, nullptr);
    if (!item)
        return;
    item->Data = nullptr;
    delete item;  // with the items below it, which unlink their own nodes
}

std::pair<CTransactionNode*, bool> CTransactionNode::GetChild(uint32_t key)
{
    const auto found = Children.find(key);
    if (found != Children.end()) {
        // An existing child is marked met here; a new one is met through its default Used of true.
        found->second->Used = true;
        return {found->second.get(), true};
    }
    auto& child = Children[key];
    // A new child has default fields and no item; callers give it a kind and an item through
    // AttachNode.
    child = std::make_unique<CTransactionNode>();
    return {child.get(), false};
}

Currency CTransactionNode::CalcTotal(bool recalc)
{
    // Leaves keep the Total set when placed. Every other node, top nodes included, becomes the
    // saturating sum of its children, so a childless category ends at 0.
    if (recalc && !IsLeaf()) {
        Currency sum;
        for (auto& [key, child] : Children)
            sum = SaturatingAdd(sum, child->CalcTotal(true));
        Total = sum;
        // The shares need this node's new total, so they are set after the sum.
        SetChildPercentages();
    }
    return Total;
}

int64_t CTransactionNode::CalcQuantity(bool recalc)
{
    if (recalc && !IsLeaf()) {
        int64_t sum = 0;
        for (auto& [key, child] : Children)
            sum = SaturatingSum(sum, child->CalcQuantity(true));
        Quantity = sum;
    }
    return Quantity;
}

// A total of 0 gives every child 0 instead of dividing by zero.
void CTransactionNode::SetChildPercentages()
{
    for (auto& [key, child] : Children)
        child->Percent = Total.Raw == 0 ? 0 : Share(child->Total, Total);
}

std::optional<Currency> CTransactionNode::Price() const
{
    if (Quantity == 0)
        return std::nullopt;
    // Raw total times Scale divided by raw quantity, truncated. Both are scaled, so a total of 25
    // for a quantity of 2.5 gives a price of 10.
    return Currency::FromRaw(MulDivTrunc(Total.Raw, Currency::Scale, Quantity));
}

void CTransactionNode::UnmarkAll()
{
    // UnmarkAll before an incremental fill and RemoveUnused after it form the mark and sweep of
    // that fill.
    for (auto& [key, child] : Children)
        child->UnmarkAll();
    Used = false;
}

void CTransactionNode::RemoveUnused()
{
    for (auto it = Children.begin(); it != Children.end();) {
        CTransactionNode& child = *it->second;
        // Children are swept first, so a node whose children were all erased can be erased in the
        // same pass.
        child.RemoveUnused();
        // A Used node stays even when empty, and an unmarked node stays while something below it
        // survives.
        if (!child.Used && child.Children.empty())
            it = Children.erase(it);
        else
            ++it;
    }
}

void CTransactionNode::Clear()
{
    // The children, with their items, go before this node's item.
    Children.clear();
    DeleteItem();
    // The values match the member defaults, so a cleared node looks like a new one.
    Kind = NodeKind::Incomings;
    Depth = 0;
    Text.clear();
    AccountText.clear();
    TextId = 0;
    RecordId = 0;
    Total = Currency();
    Percent = 0;
    Quantity = 0;
    Date = 0.0;
    ShowQuantity = false;
    ShowPercent = true;
    TransactionId = 0;
    Used = true;
}

// ---------------------------------------------------------------------------------------------
// CTransactionsTree: filling

CTransactionsTree::CTransactionsTree(TTreeView* treeView, CDataBase* dataBase, const AnsiString& incomingsCaption,
                                     const AnsiString& expensesCaption, const AnsiString& transfersCaption)
    : TreeView(treeView), DataBase(dataBase), IncomingsCaption(incomingsCaption), ExpensesCaption(expensesCaption),
      TransfersCaption(transfersCaption)
{
}

void CTransactionsTree::Fill(TTransactionRefs::const_iterator first, TTransactionRefs::const_iterator last,
                             uint32_t accountId, bool clear, bool showEmpty)
{
    // Set before BeginFill so every placement of this fill sees the account.
    AccountId = accountId;
    BeginFill(clear, false, showEmpty);
    // Entries without an Index are skipped.
    for (auto it = first; it != last; ++it)
        if (it->Index)
            AddAccountTransaction(it->Index->Body, it->Id);
    EndFill(clear);
}

void CTransactionsTree::FillPln(TPlnTransactionInterval::const_iterator first,
                                TPlnTransactionInterval::const_iterator last, uint32_t accountId, bool clear,
                                bool showEmpty)
{
    AccountId = accountId;
    BeginFill(clear, false, showEmpty);
    // Planned transactions are placed through their template record, as real ones are placed
    // through their body.
    for (auto it = first; it != last; ++it)
        if (it->Index)
            AddAccountTransaction(it->Index->Body.Template, it->Id);
    EndFill(clear);
}

void CTransactionsTree::FillAll(TTransactionRefs::const_iterator first, TTransactionRefs::const_iterator last,
                                uint32_t currencyId, CDataBase* dataBase, bool clear, bool showEmpty)
{
    // allAccounts leaves out the Transfers top node, since AddTransaction drops transfers.
    BeginFill(clear, true, showEmpty);
    for (auto it = first; it != last; ++it)
        if (it->Index)
            AddTransaction(it->Index->Body, it->Id, currencyId, dataBase);
    EndFill(clear);
}

// Planned transactions of all accounts are placed as in FillAll, but the top nodes are built as
// for one account, so a Transfers node shows (empty) while "ShowTransfers" is on.
void CTransactionsTree::FillAllPln(TPlnTransactionInterval::const_iterator first,
                                   TPlnTransactionInterval::const_iterator last, uint32_t currencyId,
                                   CDataBase* dataBase, bool clear, bool showEmpty)
{
    BeginFill(clear, false, showEmpty);
    for (auto it = first; it != last; ++it)
        if (it->Index)
            AddTransaction(it->Index->Body.Template, it->Id, currencyId, dataBase);
    EndFill(clear);
}

void CTransactionsTree::BeginFill(bool clear, bool allAccounts, bool showEmpty)
{
    BuildRoots(clear, allAccounts);
    // Every category gets a node marked met, so empty ones survive the sweep. The roots exist
    // first so these nodes hang under the top nodes.
    if (showEmpty) {
        AddCategories(Incomings(), SubTypeRoot::Income, 0);
        AddCategories(Expenses(), SubTypeRoot::Expense, 0);
    }
}

void CTransactionsTree::EndFill(bool clear)
{
    // A cleared tree holds nothing stale, so only an incremental fill prunes.
    if (!clear)
        RemoveUnused();
    Recalculate();
}

void CTransactionsTree::BuildRoots(bool clear, bool allAccounts)
{
    if (clear) {
        // Resets only the node part of the tree; captions, database, account and grouping flags
        // stay.
        CTransactionNode::Clear();
        if (TreeView)
            TreeView->Clear();
    } else {
        // The root is marked met again after unmarking, like the top nodes that TopNode fetches
        // next.
        UnmarkAll();
        Used = true;
    }
    // Top nodes are requested on every fill, which marks them met. A Transfers node from an
    // earlier fill that is not requested now is pruned at the end unless something below it is
    // met.
    TopNode(NodeKind::Incomings);
    TopNode(NodeKind::Expenses);
    if (!allAccounts && ShowTransfersOn())
        TopNode(NodeKind::Transfers);
}

CTransactionNode* CTransactionsTree::Top(uint32_t key) const
{
    const auto found = Children.find(key);
    return found == Children.end() ? nullptr : found->second.get();
}

CTransactionNode* CTransactionsTree::TopNode(int8_t kind)
{
    // Any kind other than Incomings and Expenses takes the Transfers key and caption.
    const uint32_t key = kind == NodeKind::Incomings  ? kIncomingsKey
                         : kind == NodeKind::Expenses ? kExpensesKey
                                                      : kTransfersKey;
    const AnsiString& caption = kind == NodeKind::Incomings  ? IncomingsCaption
                                : kind == NodeKind::Expenses ? ExpensesCaption
                                                             : TransfersCaption;
    CTransactionNode* node = GetChild(key).first;
    node->Text = caption;
    node->Total = Currency();
    // Top nodes never show a share of the root.
    node->ShowPercent = false;
    // A node kept from an earlier fill keeps its item, and so its expansion; only a new or
    // unlinked node gets one.
    if (!node->Item)
        AttachNode(this, node, kind);
    return node;
}

void CTransactionsTree::AttachNode(CTransactionNode* parent, CTransactionNode* child, int8_t kind)
{
    // The kind is set with or without a view; without one, the nodes are built with no items.
    child->Kind = kind;
    if (!TreeView)
        return;
    auto* item = new CNodeItem(child);
    // A parent without an item, such as the root, puts the item at the top level of the view; this
    // is how the top nodes become top-level items.
    if (parent->Item)
        parent->Item->addChild(item);
    else
        TreeView->addTopLevelItem(item);
    child->Item = item;
}

void CTransactionsTree::AddAccountTransaction(const CTransactionRecord& body, uint32_t id)
{
    const uint32_t from = body.FromAccountId;
    const uint32_t to = body.ToAccountId;
    // With transfers shown, a transfer between two accounts goes only under Transfers: negative on
    // the sending side, positive on the receiving side, labelled with the other account.
    if (IsRecordId(from) && IsRecordId(to) && ShowTransfersOn()) {
        // A transfer of the account to itself keeps the second placement.
        if (from == AccountId)
            PlaceLeaf(NodeKind::Transfers, body, id, SaturatingSub(Currency(), body.FromAmount), to).ShowPercent =
                false;
        if (to == AccountId)
            PlaceLeaf(NodeKind::Transfers, body, id, body.ToAmount, from).ShowPercent = false;
        return;
    }
    // Otherwise the sending side is an expense and the receiving side an income. The Account
    // column shows the other account, or this one when there is no other, as for a plain expense
    // from this account.
    if (from == AccountId)
        PlaceLeaf(NodeKind::Expenses, body, id, body.FromAmount, IsRecordId(to) ? to : from);
    if (to == AccountId)
        PlaceLeaf(NodeKind::Incomings, body, id, body.ToAmount, IsRecordId(from) ? from : to);
}

void CTransactionsTree::AddTransaction(const CTransactionRecord& body, uint32_t id, uint32_t currencyId,
                                       CDataBase* dataBase)
{
    const uint32_t from = body.FromAccountId;
    const uint32_t to = body.ToAccountId;
    // Transfers and records with no account are skipped.
    if (IsRecordId(from) && IsRecordId(to))
        return;
    const bool expense = IsRecordId(from);
    if (!expense && !IsRecordId(to))
        return;
    const uint32_t account = expense ? from : to;
    // A dataBase passed in is used for the account's currency and the rate instead of the tree's
    // own.
    CDataBase* rates = dataBase ? dataBase : DataBase;
    // The records of a deleted account stay in the base; counted at the rate of no currency, they
    // would swell the totals of every currency.
    const uint32_t accountCurrency = rates->GetAccountCurrency(account);
    if (accountCurrency == 0)
        return;
    const Currency rate = Currency::FromDoubleSaturated(rates->GetExchangeRate(accountCurrency, currencyId));
    const Currency amount = expense ? body.FromAmount : body.ToAmount;
    // Raw amount times raw rate divided by Scale, truncated: 100 at a rate of 0.9 gives 90.
    const Currency converted = Currency::FromRaw(MulDivTrunc(amount.Raw, rate.Raw, Currency::Scale));
    PlaceLeaf(expense ? NodeKind::Expenses : NodeKind::Incomings, body, id, converted, account);
}

CTransactionNode& CTransactionsTree::PlaceLeaf(int8_t topKind, const CTransactionRecord& body, uint32_t id,
                                               Currency total, uint32_t accountId)
{
    CTransactionNode& leaf =
        *PlaceTransaction(TopNode(topKind), body.MemberId, body.SectionId, body.CategoryId, body.DescriptionId, id);
    leaf.Total = total;
    leaf.AccountText = AccountName(accountId);
    // The quantity is kept as Currency's raw fixed-point value: 2.5 becomes 2.5 times Scale,
    // saturated beyond its range.
    leaf.Quantity = Currency::FromDoubleSaturated(body.Quantity).Raw;
    leaf.Date = body.Date;
    leaf.ShowQuantity = true;
    return leaf;
}

AnsiString CTransactionsTree::AccountName(uint32_t accountId) const
{
    return DataBase->GetAccount(accountId).Name;
}

// ---------------------------------------------------------------------------------------------
// CTransactionsTree: levels and groups

CTransactionNode* CTransactionsTree::PlaceTransaction(CTransactionNode* top, uint32_t memberId, uint32_t sectionId,
                                                      uint32_t categoryId, uint32_t descriptionId, uint32_t id)
{
    CTransactionNode* level = top;
    // Levels nest in this order: section, member, category path, description group. A grouping
    // that is off or a record id that is not valid skips its level.
    if (GroupBySections && IsRecordId(sectionId))
        level = GetCategoryNode(level, sectionId, NodeKind::Section);
    if (GroupByMembers && IsRecordId(memberId))
        level = GetCategoryNode(level, memberId, NodeKind::Member);
    if (GroupByTypes && IsRecordId(categoryId))
        level = GetCategoryNode(level, categoryId, NodeKind::Category);
    // Fetched even without description groups, because the leaf shows the text.
    const AnsiString description = DataBase->GetString(descriptionId);
    if (GroupByDescription)
        level = DescriptionGroup(level, description);

    // Must run before GetChild(id), or the group kept under this id would be returned as the leaf.
    MoveGroupAside(*level, id);
    CTransactionNode* leaf = level->GetChild(id).first;
    leaf->TextId = descriptionId;
    leaf->Text = description;
    leaf->TransactionId = id;
    leaf->Kind = NodeKind::Leaf;
    leaf->ShowQuantity = true;
    if (!leaf->Item)
        AttachNode(level, leaf, NodeKind::Leaf);
    return leaf;
}

// The group that a transaction with this description joins under level: the first leaf or group
// met in this fill with the same description, a leaf being turned into a group of itself.
// level itself when there is none.
CTransactionNode* CTransactionsTree::DescriptionGroup(CTransactionNode* level, const AnsiString& description)
{
    // Only nodes met in this fill can be joined; among several matches the one with the lowest key
    // wins.
    const auto found = std::find_if(level->Children.begin(), level->Children.end(), [&](const auto& entry) {
        const CTransactionNode& node = *entry.second;
        return node.Used && node.IsLeafOrGroup() && node.Text == description;
    });
    if (found == level->Children.end())
        return level;
    CTransactionNode& group = *found->second;
    // If transaction 17 "Rent" is a plain leaf when transaction 23 "Rent" arrives, leaf 17 becomes
    // a group still keyed 17 that holds a copied leaf 17. Transaction 23 is then placed beside it.
    if (group.IsLeaf()) {
        CTransactionNode* inner = group.GetChild(group.TransactionId).first;
        inner->Text = group.Text;
        inner->AccountText = group.AccountText;
        inner->TextId = group.TextId;
        inner->Date = group.Date;
        inner->Percent = group.Percent;
        inner->Quantity = group.Quantity;
        inner->TransactionId = group.TransactionId;
        inner->ShowQuantity = group.ShowQuantity;
        inner->ShowPercent = group.ShowPercent;
        inner->Total = group.Total;
        // The new inner leaf gets an item below the group's item; the group keeps the item it had.
        if (!inner->Item)
            AttachNode(&group, inner, NodeKind::Leaf);
        group.Kind = NodeKind::Group;
        group.TransactionId = 0;
        // The leaf's values now live in the inner node; Recalculate sums the group's total and
        // quantity from its members.
        group.Total = Currency();
        group.Quantity = 0;
        group.AccountText.clear();
    }
    group.ShowQuantity = true;
    group.Used = true;
    return &group;
}

// A group is keyed by the id of its first transaction. When that transaction is placed again
// outside the group (its description or level changed since the group was built), the group
// moves to the key of another of its transactions, so the leaf does not take the group's place.
void CTransactionsTree::MoveGroupAside(CTransactionNode& level, uint32_t id)
{
    const auto found = level.Children.find(id);
    // Acts only when a group met in this fill sits at the key of the transaction being placed.
    if (found == level.Children.end() || found->second->Kind != NodeKind::Group || !found->second->Used)
        return;
    const TChildren& members = found->second->Children;
    const auto other =
        std::find_if(members.begin(), members.end(), [id](const auto& entry) { return entry.first != id; });
    // With no other member, or another node already at that key, the group stays where it is.
    if (other == members.end() || level.Children.count(other->first) != 0)
        return;
    const uint32_t newKey = other->first;
    // Moved by ownership, so the node and its view item are untouched; only its key changes.
    std::unique_ptr<CTransactionNode> group = std::move(found->second);
    level.Children.erase(found);
    level.Children.emplace(newKey, std::move(group));
}

CTransactionNode* CTransactionsTree::GetCategoryNode(CTransactionNode* parent, uint32_t id, int8_t kind)
{
    // The record and its ancestors, innermost first. A missing record ends the path; so does a
    // parent met before, which a damaged base may hold in a cycle.
    std::vector<CSubTypeItem> path;
    std::set<uint32_t> met;
    // met stops the walk at a repeated id: a cycle A, B, A yields A and B.
    for (uint32_t next = id; IsRecordId(next) && met.insert(next).second;) {
        CSubTypeItem record = DataBase->GetSubType(next);
        if (!IsRecordId(record.Id))
            break;
        next = record.Body.ParentId;
        path.push_back(std::move(record));
    }
    CTransactionNode* level = parent;
    // Walked outermost first, so each ancestor's node is the parent of the next: Food, then
    // Groceries under Food.
    for (auto record = path.rbegin(); record != path.rend(); ++record)
        level = CategoryLevel(level, *record, kind);
    return level;
}

CTransactionNode* CTransactionsTree::CategoryLevel(CTransactionNode* parent, const CSubTypeItem& record, int8_t kind)
{
    CTransactionNode* node = parent->GetChild(record.Id).first;
    node->TextId = record.Body.NameId;
    node->Text = record.Name;
    node->ShowQuantity = record.Body.ShowTotalQuantity != 0;
    // Depth counts levels below the top node, which keeps 0.
    node->Depth = parent->Depth + 1;
    node->RecordId = record.Id;
    if (!node->Item)
        AttachNode(parent, node, kind);
    return node;
}

void CTransactionsTree::AddCategories(CTransactionNode* node, uint32_t parentId, uint32_t depth)
{
    // A copy: the recursion below asks the database for other lists, which replace its own.
    const TSubTypeItems categories = DataBase->GetSubTypeItems(parentId);
    for (const CSubTypeItem& category : categories) {
        CTransactionNode* child = node->GetChild(category.Id).first;
        child->RecordId = category.Id;
        child->TextId = category.Body.NameId;
        child->Text = category.Name;
        child->Depth = depth + 1;
        if (!child->Item)
            AttachNode(node, child, NodeKind::Category);
        // Goes depth first through every category below parentId.
        AddCategories(child, category.Id, depth + 1);
    }
}

// ---------------------------------------------------------------------------------------------
// CTransactionsTree: totals and captions

void CTransactionsTree::Recalculate()
{
    // Every node that is not a leaf is summed again, root included; totals come before quantities.
    CalcTotal(true);
    CalcQuantity(true);
    // An absent top node is nullptr and is skipped, as is one with no item.
    for (CTransactionNode* top : {Incomings(), Expenses(), Transfers()})
        if (top && top->Item)
            TTreeView::Expand(top->Item);
}

void CTransactionsTree::SetCaptions(const AnsiString& incomingsCaption, const AnsiString& expensesCaption,
                                    const AnsiString& transfersCaption)
{
    IncomingsCaption = incomingsCaption;
    ExpensesCaption = expensesCaption;
    TransfersCaption = transfersCaption;
    // Only top nodes that exist are updated; TopNode gives the new caption to one built later.
    if (CTransactionNode* top = Incomings())
        top->Text = IncomingsCaption;
    if (CTransactionNode* top = Expenses())
        top->Text = ExpensesCaption;
    if (CTransactionNode* top = Transfers())
        top->Text = TransfersCaption;
}

// ---------------------------------------------------------------------------------------------

TTransactionNodeStyle GetTransactionNodeStyle(int8_t kind, uint32_t depth)
{
    constexpr uint32_t kWhite = 0xFFFFFF;
    constexpr uint32_t kBlack = 0x000000;
    switch (kind) {
    case NodeKind::Incomings:
        // Top nodes get their own bands, with white bold 10-point text.
        return {2, kWhite, 10, true};
    case NodeKind::Expenses:
        return {1, kWhite, 10, true};
    case NodeKind::Transfers:
        return {10, kWhite, 10, true};
    case NodeKind::Member:
    case NodeKind::Section:
    case NodeKind::Category: {
        // Depths 1 to 4 take bands 3 to 6 and deeper levels share band 7. Depths above 2 get the
        // 9-point font. Categories are not bold, while members and sections are; for example, a
        // category at depth 3 gets band 5, 9-point, not bold.
        const int band = depth < 5 ? static_cast<int>(depth) + 2 : 7;
        return {band, kBlack, depth > 2 ? 9 : 10, kind != NodeKind::Category};
    }
    case NodeKind::Group:
    case NodeKind::Leaf:
        // Groups and leaves share one plain 8-point style.
        return {8, kBlack, 8, false};
    default:
        // Any other kind gets the default style.
        return {};
    }
}
