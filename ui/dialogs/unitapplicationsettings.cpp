/*
 * Shows the application-wide settings on three tabs and stores them. Execute reads the store into
 * the controls: the languages found as files in the folder, the quick-expense slider, the check
 * box, the transfers choice and the column list. BtOkClick writes them back and runs on OK or on a
 * double click on a language. The slider counts in steps of kQuickExpensesStep, so stored counts
 * are divided on load and multiplied on save. columns_ matches the rows of ColumnsList one for
 * one, and MoveColumn swaps both together.
 */
#include "ui/dialogs/unitapplicationsettings.h"

#include <QRadioButton>
#include <algorithm>

#include "platform/gui/convert.h"
#include "services/include.h"
#include "services/settingsstorage.h"
#include "ui/dialogs/glyphs.h"

namespace {

// The slider range 2 to 12 shows and stores 10 to 60; a slider value of 4 means 20.
constexpr int kQuickExpensesStep = 5;  // the slider counts in fives

// True when the stored language path names this file: the file is its last part. Paths stored by
// older versions may use "\".
bool NamesFile(const AnsiString& path, const AnsiString& name)
{
    if (path.size() < name.size() || path.compare(path.size() - name.size(), name.size(), name) != 0)
        return false;
    const size_t before = path.size() - name.size();
    // The character before the name must be a separator or nothing. "lang/de.txt" matches "de.txt"
    // (path[4] is '/'), but "lang/node.txt" does not (path[6] is 'o').
    return before == 0 || path[before - 1] == '/' || path[before - 1] == '\\';
}

}  // namespace

TFormApplicationSettings::TFormApplicationSettings(QWidget* owner, const AnsiString& languageFolder)
    : TForm(owner), BtOk(new TButton(this)), BtCancel(new TButton(this)), PageControl1(new TPageControl(this)),
      GeneralTab(PageControl1->AddPage(QString())), InterfaceTab(PageControl1->AddPage(QString())),
      LanguageTab(PageControl1->AddPage(QString())), CbEmptyCategories(new TCheckBox(GeneralTab)),
      LbMaxQuickExpenses(new TLabel(GeneralTab)), LbQuickExpensesVal(new TLabel(GeneralTab)),
      TBQuickExpenses(new QSlider(Qt::Horizontal, GeneralTab)), RBTransfers(new TRadioGroup(GeneralTab)),
      LbColumns(new TLabel(InterfaceTab)), ColumnsList(new TCheckListBox(InterfaceTab)),
      BtColumnTop(new TButton(InterfaceTab)), BtColumnUp(new TButton(InterfaceTab)),
      BtColumnDown(new TButton(InterfaceTab)), BtColumnBottom(new TButton(InterfaceTab)),
      LanguagesList(new TListBox(LanguageTab)), languageFolder_(languageFolder)
{
    // Geometry comes first. TranslateTexts must run after the two radio items exist, because it
    // sets the texts of Item(0) and Item(1).
    PlaceControls();
    BtOk->setDefault(true);
    BtOk->SetModalResult(mrOk);
    BtCancel->SetCancel(true);
    BtCancel->SetModalResult(mrCancel);
    TBQuickExpenses->setRange(2, 12);
    TBQuickExpenses->setPageStep(1);
    TBQuickExpenses->setTickInterval(1);
    TBQuickExpenses->setTickPosition(QSlider::TicksBelow);
    RBTransfers->AddItem(QString());
    RBTransfers->AddItem(QString());
    RBTransfers->SetItemIndex(0);
    BtColumnTop->setIcon(Glyph(TGlyph::Top));
    BtColumnUp->setIcon(Glyph(TGlyph::Up));
    BtColumnDown->setIcon(Glyph(TGlyph::Down));
    BtColumnBottom->setIcon(Glyph(TGlyph::Bottom));
    TranslateTexts();

    connect(BtOk, &TButton::Click, this, &TFormApplicationSettings::BtOkClick);
    connect(LanguagesList, &TListBox::DblClick, this, &TFormApplicationSettings::LanguagesListDblClick);
    // valueChanged keeps the value label in step with the slider.
    connect(TBQuickExpenses, &QSlider::valueChanged, this, &TFormApplicationSettings::TBQuickExpensesChange);
    connect(ColumnsList, &TListBox::Click, this, &TFormApplicationSettings::ColumnsListClick);
    connect(BtColumnTop, &TButton::Click, this, &TFormApplicationSettings::BtColumnTopClick);
    connect(BtColumnUp, &TButton::Click, this, &TFormApplicationSettings::BtColumnUpClick);
    connect(BtColumnDown, &TButton::Click, this, &TFormApplicationSettings::BtColumnDownClick);
    connect(BtColumnBottom, &TButton::Click, this, &TFormApplicationSettings::BtColumnBottomClick);
}

void TFormApplicationSettings::PlaceControls()
{
    setFixedSize(329, 361);
    PageControl1->setGeometry(8, 8, 313, 313);
    BtOk->setGeometry(166, 329, 75, 25);
    BtCancel->setGeometry(246, 329, 75, 25);

    // These coordinates are relative to the tab pages that own the controls, not to the form.
    CbEmptyCategories->setGeometry(12, 14, 280, 18);
    LbMaxQuickExpenses->setGeometry(12, 48, 220, 18);
    LbQuickExpensesVal->setGeometry(236, 48, 50, 18);
    TBQuickExpenses->setGeometry(12, 70, 280, 32);
    RBTransfers->setGeometry(12, 116, 280, 76);

    LbColumns->setGeometry(12, 10, 200, 18);
    ColumnsList->setGeometry(12, 30, 240, 240);
    BtColumnTop->setGeometry(260, 30, 32, 28);
    BtColumnUp->setGeometry(260, 62, 32, 28);
    BtColumnDown->setGeometry(260, 94, 32, 28);
    BtColumnBottom->setGeometry(260, 126, 32, 28);

    LanguagesList->setGeometry(12, 12, 281, 258);
}

void TFormApplicationSettings::TranslateTexts()
{
    setWindowTitle(ToQString(Translate(12000, "Application Settings")));
    BtOk->setText(ToQString(Translate(1, "OK")));
    BtCancel->setText(ToQString(Translate(2, "Cancel")));
    // Tabs are found with indexOf, so the order of these calls does not depend on the order of the
    // pages.
    PageControl1->setTabText(PageControl1->indexOf(LanguageTab), ToQString(Translate(12001, "Language")));
    PageControl1->setTabText(PageControl1->indexOf(GeneralTab), ToQString(Translate(12002, "General")));
    CbEmptyCategories->setText(ToQString(Translate(12003, "Show empty categories")));
    LbMaxQuickExpenses->setText(ToQString(Translate(12004, "Maximum quick expense items:")));
    RBTransfers->setTitle(ToQString(Translate(12005, "Transfers")));
    RBTransfers->Item(0)->setText(ToQString(Translate(12006, "Show in Expenses/Incomes section")));
    RBTransfers->Item(1)->setText(ToQString(Translate(12007, "Show separately")));
    PageControl1->setTabText(PageControl1->indexOf(InterfaceTab), ToQString(Translate(12008, "Interface")));
    LbColumns->setText(ToQString(Translate(12009, "Columns order")));
}

bool TFormApplicationSettings::Execute()
{
    Settings::CSettingsStorage& settings = *GetSettings();
    FillLanguages();
    const int32_t quickExpenses = settings.GetMaximumQuickExpenses(Settings::DefaultMaximumQuickExpenses);
    // Integer division: a stored 23 becomes 4 and is saved back as 20. QSlider clamps to its
    // range, so a stored 100 becomes 12, which is 60.
    TBQuickExpenses->setValue(quickExpenses / kQuickExpensesStep);
    // Called directly because setValue signals only on a change: a value clamped to the slider's
    // current 2 would leave the label empty.
    TBQuickExpensesChange();
    CbEmptyCategories->SetChecked(settings.GetInt(ShowEmptyCategories, 0) != 0);
    // Any nonzero stored value selects the second item, "Show separately".
    RBTransfers->SetItemIndex(settings.GetInt(ShowTransfers, 0) != 0 ? 1 : 0);
    FillColumns();
    return ShowModal() == mrOk;
}

void TFormApplicationSettings::FillLanguages()
{
    LanguagesList->clear();
    const AnsiString stored = GetSettings()->GetLocaleFileName(Settings::DefaultLocaleFileName);
    for (const AnsiString& name : ListFiles(languageFolder_, ".txt")) {
        // Names that start with '.' are skipped.
        if (name.front() == '.')
            continue;  // hidden
        LanguagesList->AddItem(name);
        // The last file that matches the stored path is the one selected.
        if (NamesFile(stored, name))
            LanguagesList->SetItemIndex(LanguagesList->Count() - 1);
    }
}

void TFormApplicationSettings::FillColumns()
{
    Settings::CSettingsStorage& settings = *GetSettings();
    columns_.clear();
    for (int32_t position = 0; position < Settings::ColumnKindCount; ++position) {
        // Without a stored value, position i holds kind i.
        const int32_t kind = settings.GetInt(ColumnsOrder_ + IntToStr(position), position);
        // The name column always comes first in the view; kinds the view does not know are junk.
        if (kind < 0 || kind >= Settings::ColumnKindCount || kind == Settings::NameColumnKind)
            continue;
        const auto column = static_cast<int8_t>(kind);
        // A kind repeated at a later position is dropped, so its first position wins.
        if (std::any_of(columns_.begin(), columns_.end(), [column](const TColumn& c) { return c.Kind == column; }))
            continue;
        // An unset flag reads as 1. Only exactly 1 counts as shown.
        columns_.push_back({column, settings.GetInt(ShowColumns_ + IntToStr(kind), 1) == 1});
    }

    ColumnsList->clear();
    for (const TColumn& column : columns_) {
        // The entry number is 400 + kind: kind 3 uses 403, with the default "Column #3".
        ColumnsList->AddItem(Translate(400 + static_cast<uint32_t>(column.Kind), "Column #" + IntToStr(column.Kind)));
        ColumnsList->SetChecked(ColumnsList->Count() - 1, column.Shown);
    }
    // The first row is selected, or none when the list is empty. ColumnsListClick then sets the
    // move buttons to match.
    ColumnsList->SetItemIndex(columns_.empty() ? -1 : 0);
    ColumnsListClick();
}

void TFormApplicationSettings::TBQuickExpensesChange()
{
    LbQuickExpensesVal->SetCaption(IntToStr(TBQuickExpenses->value() * kQuickExpensesStep));
}

void TFormApplicationSettings::ColumnsListClick()
{
    const int selected = ColumnsList->ItemIndex();
    // Top and Up need a row above; Down and Bottom need a row below. With five rows and row 4
    // selected, only Top and Up are enabled.
    BtColumnTop->setEnabled(selected >= 1);
    BtColumnUp->setEnabled(selected >= 1);
    BtColumnDown->setEnabled(selected < ColumnsList->Count() - 1);
    BtColumnBottom->setEnabled(selected < ColumnsList->Count() - 1);
}

void TFormApplicationSettings::MoveColumn(int target)
{
    const int selected = ColumnsList->ItemIndex();
    // Nothing happens with no selection, an out-of-range target or the same row, so Top on row 0
    // is a no-op.
    if (selected < 0 || target < 0 || target >= ColumnsList->Count() || target == selected)
        return;
    // Check marks, texts and columns_ entries are exchanged. Top from row 3 therefore sends the
    // old row 0 to row 3.
    const bool checked = ColumnsList->Checked(selected);
    ColumnsList->SetChecked(selected, ColumnsList->Checked(target));
    ColumnsList->SetChecked(target, checked);
    QListWidgetItem* from = ColumnsList->item(selected);
    QListWidgetItem* to = ColumnsList->item(target);
    const QString text = from->text();
    from->setText(to->text());
    to->setText(text);
    // This keeps columns_ aligned with the rows, because BtOkClick takes each row's kind from
    // columns_.
    std::swap(columns_[static_cast<size_t>(selected)], columns_[static_cast<size_t>(target)]);
    ColumnsList->SetItemIndex(target);
    ColumnsListClick();
}

void TFormApplicationSettings::BtColumnTopClick()
{
    MoveColumn(0);
}

void TFormApplicationSettings::BtColumnUpClick()
{
    // From row 0 the target is -1, which MoveColumn rejects.
    MoveColumn(ColumnsList->ItemIndex() - 1);
}

void TFormApplicationSettings::BtColumnDownClick()
{
    MoveColumn(ColumnsList->ItemIndex() + 1);
}

void TFormApplicationSettings::BtColumnBottomClick()
{
    MoveColumn(ColumnsList->Count() - 1);
}

void TFormApplicationSettings::BtOkClick()
{
    Settings::CSettingsStorage& settings = *GetSettings();
    const int language = LanguagesList->ItemIndex();
    // With no language selected, the stored file stays as it was. The stored form, folder plus
    // file name, is what NamesFile matches by its last part.
    if (language >= 0)
        settings.SetLocaleFileName(Settings::LanguageFolder + LanguagesList->ItemText(language));
    settings.SetMaximumQuickExpenses(TBQuickExpenses->value() * kQuickExpensesStep);
    settings.SetInt(ShowEmptyCategories, CbEmptyCategories->Checked() ? 1 : 0);
    // The value is clamped so that no selection (-1) stores 0.
    settings.SetInt(ShowTransfers, std::max(RBTransfers->ItemIndex(), 0));
    // Positions after the last row keep their values: they repeat listed kinds and are skipped.
    for (size_t row = 0; row < columns_.size(); ++row) {
        const int8_t kind = columns_[row].Kind;
        settings.SetInt(ColumnsOrder_ + IntToStr(row), kind);
        // The flag comes from the row's check mark, because the user's changes are kept in the
        // list, not in columns_[row].Shown.
        settings.SetInt(ShowColumns_ + IntToStr(kind), ColumnsList->Checked(static_cast<int>(row)) ? 1 : 0);
    }
}

void TFormApplicationSettings::LanguagesListDblClick()
{
    // The settings are saved first, then the dialog closes with OK.
    BtOkClick();
    SetModalResult(mrOk);
}
