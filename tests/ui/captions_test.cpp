// Every text the windows show comes from the language file. The program runs on a language file in
// which every text id it asks for reads "#id"; the main window and every dialog are opened as a
// user opens them, and every text they show is collected: captions, titles, tabs, menus, hints,
// list and header captions, combo box items, placeholders, the accessible names of drawn buttons
// and what the owner-drawn lists and trees paint. A text that still holds words once the "#id"
// texts are taken out did not come through the language file; the test names them all at once.
//
// The test base names its records with digits and signs only, so a word in a text can only be a
// caption; file names are data too. Dates and numbers in their editors are data and not looked at.
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/gui/mnemonics.h"
#include "services/include.h"
#include "services/settingsstorage.h"
#include "tools/programdialogs.h"
#include "ui/main/unitmain.h"
#include "ui/mainwindowfixture.h"
#include "ui/paintrecorder.h"
#include "ui/ui_script.h"

using namespace testing_support;

namespace {

// Texts the windows show without a text id of their own, each with its reason. A null text stands
// for every text of the window but the one named last, which comes from the language file there too.
struct TUntranslated {
    const char* Window;
    const char* Text;
    const char* Why;
    const char* Except = nullptr;
};

const TUntranslated kUntranslated[] = {
    {"TFormMain", "Tallybrook 2.2", "the window's caption is the product's name and version"},
    {"TFormMain", "Scheduled", "the caption of the planned sums has no text id"},
    {"TFormMain", "Scheduler", "the planned tab keeps its layout caption"},
    {"TFormMain", "<none>", "the empty quick-expense and reopen menus' item has no text id"},
    {"TAboutBox", "Tallybrook 2.2", "the product's name and version"},
    {"TAboutBox", "Tallybrook is free software for household finances.", "the maker's notice line has no text id"},
    {"TFormDBManager", "Open Custom File", "the hint of the button that opens any file has no text id"},
    {"TFormExchangeRate", "X 1 =", "the rate's signs are not translated"},
    {"TFormExchangeRate", "X", "the rate's signs are not translated"},
    {"TFormExport", nullptr, "the export form is not translated"},
    {"TFormImport", nullptr, "the import form is not translated"},
    {"TPrintWizardForm", nullptr, "the print wizard is not translated but for its Close button", "Close"},
    {"TFormReports", nullptr, "the reports form translates only its month names"},
};

// One text as a window shows it.
struct TShownText {
    std::string Window;
    std::string Where;  // the control (by its name, within its parents) and what of it
    QString Text;
};

// What is left of a shown text once the language file's texts ("#17000"), file names and web
// addresses are taken out, the mnemonic marks dropped and the blanks squeezed.
QString Words(const QString& text)
{
    static const QRegularExpression ids(QStringLiteral("#\\d+"));
    static const QRegularExpression files(QStringLiteral("\\S*\\.(qbk|txt|csv)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression addresses(QStringLiteral("\\b[a-z]+://\\S*"));
    QString rest = WithoutMnemonic(text);
    rest.remove(addresses);
    rest.remove(files);
    rest.remove(ids);
    return rest.simplified();
}

bool HoldsWords(const QString& text)
{
    for (const QChar c : Words(text))
        if (c.isLetter())
            return true;
    return false;
}

std::string Name(const QObject& object)
{
    const QString name = object.objectName();
    return name.isEmpty() ? object.metaObject()->className() : name.toStdString();
}

// Collects the texts that windows show.
class TextWalk {
public:
    void Window(QWidget& window)
    {
        const std::string name = window.metaObject()->className();
        windows_.insert(name);
        Add(name, "caption", window.windowTitle());
        Widget(name, window, window, "");
        for (QMenu* menu : window.findChildren<QMenu*>())
            if (!InDataEditor(*menu))
                Menu(name, *menu);
        // The popup menu of a main window's tool bars, when a right click brings it up.
        auto* main = qobject_cast<QMainWindow*>(&window);
        if (main && main->contextMenuPolicy() == Qt::DefaultContextMenu) {
            const std::unique_ptr<QMenu> popup(main->createPopupMenu());
            if (popup)
                Menu(name, *popup);
        }
    }

    void Menu(const std::string& window, const QMenu& menu)
    {
        const std::string where = "menu " + Name(menu);
        Add(window, where + " title", menu.title());
        for (const QAction* action : menu.actions()) {
            if (action->isSeparator())
                continue;
            const std::string item = where + "/" + Name(*action);
            Add(window, item, action->text());
            Add(window, item + " hint", action->toolTip());
            Add(window, item + " status tip", action->statusTip());
        }
    }

    const std::vector<TShownText>& Texts() const { return texts_; }
    const std::set<std::string>& Windows() const { return windows_; }

private:
    void Add(const std::string& window, const std::string& where, const QString& text)
    {
        if (text.trimmed().isEmpty())
            return;
        if (seen_.insert(window + "\x01" + where + "\x01" + text.toStdString()).second)
            texts_.push_back({window, where, text});
    }

    // A control counts while it is not hidden, or hidden only as a page of a page control.
    static bool Shown(const QWidget& widget)
    {
        return !widget.isHidden() || qobject_cast<const QStackedWidget*>(widget.parentWidget());
    }

    // Dates and numbers in their editors and calendars are data, in the user's locale: the month
    // names of a calendar, the digits of a date.
    static bool DataEditor(const QObject& object)
    {
        return qobject_cast<const QAbstractSpinBox*>(&object) || qobject_cast<const QCalendarWidget*>(&object);
    }
    static bool InDataEditor(const QObject& object)
    {
        for (const QObject* up = &object; up; up = up->parent())
            if (DataEditor(*up))
                return true;
        return false;
    }

    void Widget(const std::string& window, QWidget& widget, QWidget& top, const std::string& parentPath)
    {
        if (!Shown(widget) || DataEditor(widget))
            return;
        const std::string path = &widget == &top ? std::string() : parentPath + "/" + Name(widget);
        const std::string where = path.empty() ? std::string("window") : path.substr(1);

        // The texts the control holds; what it paints besides them is looked at too.
        QStringList own;
        const auto add = [&](const std::string& place, const QString& text) {
            own.push_back(WithoutMnemonic(text));
            Add(window, place, text);
        };
        add(where + " hint", widget.toolTip());
        add(where + " status tip", widget.statusTip());
        add(where + " what's this", widget.whatsThis());
        add(where + " accessible name", widget.accessibleName());
        add(where + " accessible description", widget.accessibleDescription());
        if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
            const bool rich = label->textFormat() == Qt::RichText ||
                              (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
            add(where, rich ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text());
        }
        if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
            add(where, button->text());
        if (const auto* group = qobject_cast<const QGroupBox*>(&widget))
            add(where + " title", group->title());
        if (const auto* tabs = qobject_cast<const QTabBar*>(&widget)) {
            for (int i = 0; i < tabs->count(); ++i) {
                add(where + " tab " + std::to_string(i), tabs->tabText(i));
                add(where + " tab " + std::to_string(i) + " hint", tabs->tabToolTip(i));
            }
        }
        if (const auto* header = qobject_cast<const QHeaderView*>(&widget); header && header->model()) {
            for (int i = 0; i < header->count(); ++i) {
                for (const int role : {Qt::DisplayRole, Qt::ToolTipRole})
                    add(where + " section " + std::to_string(i),
                        header->model()->headerData(i, header->orientation(), role).toString());
            }
        }
        if (const auto* view = qobject_cast<const QAbstractItemView*>(&widget); view && view->model())
            own += Items(window, where, *view->model(), QModelIndex());
        if (const auto* combo = qobject_cast<const QComboBox*>(&widget)) {
            for (int i = 0; i < combo->count(); ++i)
                add(where + " item " + std::to_string(i), combo->itemText(i));
        }
        // What the user types is data; what stands in an empty field is a caption.
        if (const auto* edit = qobject_cast<const QLineEdit*>(&widget))
            add(where + " placeholder", edit->placeholderText());
        if (const auto* memo = qobject_cast<const QPlainTextEdit*>(&widget))
            add(where + " placeholder", memo->placeholderText());
        if (const auto* memo = qobject_cast<const QTextEdit*>(&widget))
            add(where + " placeholder", memo->placeholderText());
        if (PaintsCaptions(widget) && widget.isVisible() && !widget.size().isEmpty()) {
            PaintRecorder painted(widget.size());
            widget.render(&painted, QPoint(), QRegion(), QWidget::RenderFlags());
            for (const PaintRecorder::Text& text : painted.Texts()) {
                // A caption painted in lines or cut short with an ellipsis is a piece of one held.
                QString piece = text.String.trimmed();
                if (piece.endsWith(QChar(0x2026)))
                    piece.chop(1);
                const auto holds = [&piece](const QString& held) { return held.contains(piece); };
                if (std::none_of(own.begin(), own.end(), holds))
                    Add(window, where + " painted", text.String);
            }
        }

        for (QObject* object : widget.children()) {
            auto* child = qobject_cast<QWidget*>(object);
            if (child && !child->isWindow())
                Widget(window, *child, top, path);
        }
    }

    // The editors paint what the user typed, which is data.
    static bool PaintsCaptions(const QWidget& widget)
    {
        return !qobject_cast<const QLineEdit*>(&widget) && !qobject_cast<const QPlainTextEdit*>(&widget) &&
               !qobject_cast<const QTextEdit*>(&widget) &&
               !(qobject_cast<const QComboBox*>(&widget) && static_cast<const QComboBox&>(widget).isEditable());
    }

    // The texts of a view's items, which it returns.
    QStringList Items(const std::string& window, const std::string& where, const QAbstractItemModel& model,
                      const QModelIndex& parent)
    {
        QStringList texts;
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const std::string item = where + " row " + std::to_string(row);
            for (int column = 0; column < model.columnCount(parent); ++column) {
                const QModelIndex index = model.index(row, column, parent);
                for (const int role : {Qt::DisplayRole, Qt::ToolTipRole}) {
                    const QString text = index.data(role).toString();
                    Add(window, role == Qt::ToolTipRole ? item + " hint" : item, text);
                    texts.push_back(text);
                }
            }
            const QModelIndex first = model.index(row, 0, parent);
            if (model.hasChildren(first))
                texts += Items(window, item, model, first);
        }
        return texts;
    }

    std::vector<TShownText> texts_;
    std::set<std::string> seen_;
    std::set<std::string> windows_;
};

// The ids of a language file ("17000 = \"Schedule\"", one a line).
std::set<uint32_t> LanguageFileIds(const std::string& content)
{
    std::set<uint32_t> ids;
    static const std::regex line(R"re(^(\d+) = ")re");
    std::istringstream lines(content);
    std::string text;
    while (std::getline(lines, text)) {
        std::smatch match;
        if (std::regex_search(text, match, line))
            ids.insert(static_cast<uint32_t>(std::stoul(match[1])));
    }
    return ids;
}

class CaptionsTest : public MainWindowFixture {
protected:
    std::string IniFile() const { return appData_.File(ChangeFileExt(ExtractFileName(ProgramFileName()), ".ini")); }
    std::string LanguageFile() const { return install_.File("Lang/ids.txt"); }

    // Opens the main window on a base of every kind of record and every dialog from it, as the
    // user does; `walk`, when given, collects what each shows. Before the window closes, the ids
    // the windows asked for and the language file lacked are written to `missing`, when named.
    void VisitEveryWindow(TextWalk* walk, const std::string& missing);
};

void CaptionsTest::VisitEveryWindow(TextWalk* walk, const std::string& missing)
{
    const auto look = [walk](QWidget& window) {
        if (walk)
            walk->Window(window);
    };

    // Records named with digits and signs only.
    BaseBuilder base;
    base.Clear();
    const uint32_t coin = base.AddCurrency("\xC2\xA4", "(1)");
    const uint32_t bill = base.AddCurrency("\xC2\xA4\xC2\xA4", "(2)");
    ASSERT_TRUE(base->SetExchangeRate(coin, bill, 1.5));
    const uint32_t purse = base.AddAccount("(3)", coin, 1, "(4)");
    const uint32_t bank = base.AddAccount("(5)", bill, 2);
    CAccountItem budgeted = base->GetAccount(purse);
    budgeted.Body.BudgetEnabled = 1;
    budgeted.Body.BudgetBegin = Day(2025, 3, 1);
    budgeted.Body.BudgetEnd = Day(2025, 3, 31);
    budgeted.Body.BudgetSum = Cents(50000);
    ASSERT_TRUE(base->EditAccount(budgeted));
    const uint32_t food = base.AddCategory(2, "(6)");
    const uint32_t bread = base.AddCategory(food, "(7)");
    const uint32_t wages = base.AddCategory(1, "(8)");
    base.AddCategory(3, "(9)");
    const uint32_t member = base.AddCategory(6, "(10)");
    const uint32_t section = base.AddCategory(5, "(11)");
    const uint32_t expense = base.AddTransaction(Day(2025, 3, 3), purse, 0, Cents(1250), "(12)");
    CTransactionItem detailed = base->GetTransaction(expense);
    detailed.Comment = "(13)";
    detailed.Body.CategoryId = bread;
    detailed.Body.MemberId = member;
    detailed.Body.SectionId = section;
    detailed.Body.Quantity = 2;
    ASSERT_TRUE(base->EditTransaction(detailed));
    base.AddTransaction(Day(2025, 3, 4), purse, 0, Cents(700), "(12)");  // a group of two
    const uint32_t income = base.AddTransaction(Day(2025, 3, 5), 0, purse, Cents(90000), "(14)");
    CTransactionItem paid = base->GetTransaction(income);
    paid.Body.CategoryId = wages;
    ASSERT_TRUE(base->EditTransaction(paid));
    base.AddTransaction(Day(2025, 3, 6), purse, bank, Cents(2000), "(15)");
    CPlnTransactionItem planned;
    planned.Description = "(16)";
    planned.Body.Schedule.PeriodKind = PeriodKind::Weekdays;
    planned.Body.Schedule.ReferenceDate = Day(2025, 3, 14);
    planned.Body.Schedule.Weekdays = {1, 0, 0, 0, 1, 0, 0};
    planned.Body.Template.FromAccountId = purse;
    planned.Body.Template.FromAmount = Cents(300);
    planned.Body.Template.ToAmount = Cents(300);
    planned.Body.Template.CategoryId = food;
    ASSERT_NE(base->AddPlnTransaction(planned), 0u);
    base->Close();

    // A base behind a password, with no transactions to repeat.
    BaseBuilder locked;
    locked.Clear();
    locked.AddAccount("(17)", locked.AddCurrency("\xC2\xA4", "(18)"));
    ASSERT_TRUE(locked->SetPassword("1"));
    locked->Close();

    // The settings show every kind of row: transfers apart, empty categories, every column.
    WriteFileBytes(IniFile(), "[Main]\r\nLocaleFileName=Lang/ids.txt\r\nShowTransfers=1\r\nShowEmptyCategories=1\r\n");
    auto window = MakeWindow();
    TFormMain& w = *window;
    w.resize(1100, 760);

    // The password prompt of a locked base, and the quick expenses of a base without any.
    {
        UiScript script;
        script.OnForm<TFormPasswordCheck>([&](TFormPasswordCheck& form) {
            look(form);
            TypeText(form.EdPassword, QStringLiteral("1"));
            Click(form.BtOk);
        });
        script.OnMenu(QString());
        w.OpenBase(locked.Path());
        w.BtFastExpence->click();
        EXPECT_TRUE(script.Done());
        if (walk)
            walk->Menu("TFormMain", *w.ExpensesMenu);
    }

    Show(w, base);
    w.FormActivate();
    w.show();
    QApplication::processEvents();
    look(w);  // the accounts tab, the transactions of the selected account
    w.AccountsPageControl->setCurrentIndex(1);
    w.AccountsPageControlChange();
    QApplication::processEvents();
    look(w);  // the summary of every account in one currency
    w.AccountsPageControl->setCurrentIndex(0);
    w.AccountsPageControlChange();
    ClickTab(*w.TransactionsTab, 1);
    QApplication::processEvents();
    look(w);  // the planned transactions

    // A planned transaction and its repetition.
    {
        UiScript script;
        script.OnForm<TFormTransfer>([&](TFormTransfer& form) {
            look(form);
            Click(form.BtSheduler);
            PressEscape(form);
        });
        script.OnForm<TFormEditSheduler>([&](TFormEditSheduler& form) {
            look(form);
            PressEscape(form);
        });
        w.BtNew->click();
        EXPECT_TRUE(script.Done());
    }
    ClickTab(*w.TransactionsTab, 0);
    QApplication::processEvents();

    // A new transaction, with and without the lower panel, on each tab, and the chooser.
    {
        UiScript script;
        script.OnForm<TFormTransfer>([&](TFormTransfer& form) {
            look(form);
            Click(form.BtMore);
            look(form);
            for (int tab = 1; tab < form.TabTransaction->TabCount(); ++tab) {
                ClickTab(*form.TabTransaction, tab);
                look(form);
            }
            Click(form.BtSelCategory);
            PressEscape(form);
        });
        script.OnForm<TFormSelectType>([&](TFormSelectType& form) {
            look(form);
            PressEscape(form);
        });
        w.BtNew->click();
        EXPECT_TRUE(script.Done());
    }
    // A stored transaction edited: the editor names its kind instead of offering tabs.
    {
        UiScript script;
        script.OnForm<TFormTransfer>([&](TFormTransfer& form) {
            look(form);
            PressEscape(form);
        });
        TFormTransfer editor(&w);
        editor.Open(w.DataBase, expense, false, 206, &w.ImgLines);
        EXPECT_TRUE(script.Done());
    }
    // The quick expenses.
    {
        UiScript script;
        script.OnMenu(QString());
        w.BtFastExpence->click();
        EXPECT_TRUE(script.Done());
        if (walk)
            walk->Menu("TFormMain", *w.ExpensesMenu);
    }

    // The directories and what they open.
    {
        UiScript script;
        script.OnForm<TFormCurrences>([&](TFormCurrences& form) {
            look(form);
            Click(form.BtAdd);
            Click(form.BtExRate);
            PressEscape(form);
        });
        script.OnForm<TFormEditCurrency>([&](TFormEditCurrency& form) {
            look(form);
            PressEscape(form);
        });
        script.OnForm<TFormExchangeRate>([&](TFormExchangeRate& form) {
            ClickRow(form.CurrenciesList2, 1);
            look(form);
            PressEscape(form);
        });
        w.BtCurrencesDir->click();
        EXPECT_TRUE(script.Done());
    }
    {
        UiScript script;
        script.OnForm<TFormAccounts>([&](TFormAccounts& form) {
            look(form);
            Click(form.BtEdit);
            PressEscape(form);
        });
        script.OnForm<TFormEditAccount>([&](TFormEditAccount& form) {
            look(form);
            PressEscape(form);
        });
        w.BtAccountsDir->click();
        EXPECT_TRUE(script.Done());
    }
    {
        UiScript script;
        script.OnForm<TFormTypes>([&](TFormTypes& form) {
            look(form);
            Click(form.BtAdd);
            PressEscape(form);
        });
        script.OnForm<TFormEditType>([&](TFormEditType& form) {
            look(form);
            PressEscape(form);
        });
        w.BtTypesDir->click();
        EXPECT_TRUE(script.Done());
    }

    // The window's other commands, each opening one dialog.
    const auto opens = [&](const std::function<void()>& command, UiScript& script) {
        command();
        EXPECT_TRUE(script.Done());
    };
    const auto closeLooked = [&](TForm& form) {
        look(form);
        PressEscape(form);
    };
    {
        UiScript script;
        script.OnForm<TFormCalendar>(closeLooked);
        opens([&] { w.BtCalendar->click(); }, script);
    }
    {
        UiScript script;
        script.OnForm<TFormDBManager>(closeLooked);
        opens([&] { w.BtMenuDBManager->trigger(); }, script);
    }
    {
        UiScript script;
        script.OnForm<TFormDBSettings>(closeLooked);
        opens([&] { w.BtDBSettings->click(); }, script);
    }
    {
        UiScript script;
        script.OnForm<TFormApplicationSettings>(closeLooked);
        opens([&] { w.BtSettings->click(); }, script);
    }
    {
        UiScript script;
        script.OnForm<TAboutBox>(closeLooked);
        opens([&] { w.About1->trigger(); }, script);
    }
    {
        UiScript script;
        script.OnForm<TPrintWizardForm>(closeLooked);
        opens([&] { w.BtPrintWizard->click(); }, script);
    }
    {
        UiScript script;
        script.OnForm<TFormExport>(closeLooked);
        opens([&] { w.BtExport->click(); }, script);
    }
    {
        UiScript script;
        script.OnForm<TFormImport>(closeLooked);
        opens([&] { w.BtImport->click(); }, script);
    }
    {
        UiScript script;
        script.OnForm<TFormReports>(closeLooked);
        opens([&] { w.BtReports->click(); }, script);
    }

    w.OpenBase("");
    look(w);  // without a base

    if (!missing.empty())
        DoneLocalization(missing);
}

}  // namespace

TEST_F(CaptionsTest, EveryShownTextComesThroughTheLanguageFile)
{
    // The ids the windows ask for: those they ask for in a run without a language file, and those
    // of the English file the build wrote.
    ASSERT_TRUE(CreateDir(install_.File("Lang")));
    const std::string missing = appData_.File("missing.txt");
    VisitEveryWindow(nullptr, missing);
    std::set<uint32_t> ids = LanguageFileIds(ReadFileBytes(missing));
    const std::string english = IncludeTrailingPathDelimiter(ProgramFolder()) + Settings::DefaultLocaleFileName;
    if (FileExists(english))
        ids.merge(LanguageFileIds(ReadFileBytes(english)));
    ASSERT_GT(ids.size(), 100u);
    std::string lines;
    for (const uint32_t id : ids)
        lines += std::to_string(id) + " = \"#" + std::to_string(id) + "\"\r\n";
    WriteFileBytes(LanguageFile(), lines);

    TextWalk walk;
    VisitEveryWindow(&walk, "");

    std::vector<bool> used(std::size(kUntranslated), false);
    std::string offenders;
    for (const TShownText& shown : walk.Texts()) {
        if (!HoldsWords(shown.Text))
            continue;
        bool allowed = false;
        for (size_t i = 0; i < std::size(kUntranslated) && !allowed; ++i) {
            const TUntranslated& entry = kUntranslated[i];
            if (shown.Window != entry.Window)
                continue;
            const QString text = WithoutMnemonic(shown.Text).trimmed();
            if (entry.Text ? text == QString::fromUtf8(entry.Text) : text != QString::fromUtf8(entry.Except)) {
                allowed = true;
                used[i] = true;
            }
        }
        if (!allowed)
            offenders += "\n  " + shown.Window + "  " + shown.Where + ": \"" + shown.Text.toStdString() + "\"";
    }
    EXPECT_TRUE(offenders.empty()) << "texts that did not come through the language file:" << offenders;
    for (size_t i = 0; i < std::size(kUntranslated); ++i)
        EXPECT_TRUE(used[i]) << "no window shows \"" << (kUntranslated[i].Text ? kUntranslated[i].Text : "*")
                             << "\" in " << kUntranslated[i].Window << " any more; drop it from the list";

    // Every dialog of the program was among the windows looked at.
    for (const TProgramDialog& dialog : ProgramDialogs())
        EXPECT_TRUE(walk.Windows().count(dialog.Name)) << dialog.Name << " was not opened";
}
