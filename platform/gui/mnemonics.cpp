#include "platform/gui/mnemonics.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <vector>

namespace {

// The character after a lone "&"; -1 when the caption has no mnemonic ("&&" is an ampersand).
qsizetype MnemonicIndex(const QString& caption)
{
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        if (caption[i + 1] != u'&')
            return i + 1;
        ++i;
    }
    return -1;
}

// Word starts first ("Add &copy" after "&Add"), then any letter or digit; an escaped "&&" is
// skipped. -1 when every one is taken.
qsizetype FreeIndex(const QString& caption, const QString& taken)
{
    for (const bool wordStartsOnly : {true, false}) {
        bool wordStart = true;
        for (qsizetype i = 0; i < caption.size(); ++i) {
            const QChar c = caption[i];
            if (c == u'&') {
                ++i;
                wordStart = false;
                continue;
            }
            const bool free = c.isLetterOrNumber() && !taken.contains(c.toLower());
            if (free && (wordStart || !wordStartsOnly))
                return i;
            wordStart = !c.isLetterOrNumber();
        }
    }
    return -1;
}

// One group of captions that share the Alt letters: the mnemonics they bring are kept first, then
// each other caption in order takes the first free letter.
void Assign(const std::vector<QAction*>& actions)
{
    QString taken;
    for (const QAction* action : actions) {
        const qsizetype index = MnemonicIndex(action->text());
        if (index >= 0)
            taken += action->text()[index].toLower();
    }
    for (QAction* action : actions) {
        const QString caption = action->text();
        if (MnemonicIndex(caption) >= 0)
            continue;
        const qsizetype index = FreeIndex(caption, taken);
        if (index < 0)
            continue;
        taken += caption[index].toLower();
        action->setText(caption.left(index) + u'&' + caption.mid(index));
    }
}

std::vector<QAction*> Captioned(const QList<QAction*>& actions)
{
    std::vector<QAction*> captioned;
    for (QAction* action : actions)
        if (!action->isSeparator() && !action->text().isEmpty())
            captioned.push_back(action);
    return captioned;
}

}  // namespace

// A menu bar title takes its initial, as desktop programs do (&File, &Transaction, &Tools, &Help),
// even when another title shares it: pressing the letter again moves on to the next such menu.
void AssignMnemonics(QMenuBar& bar)
{
    for (QAction* action : Captioned(bar.actions())) {
        const QString caption = action->text();
        if (MnemonicIndex(caption) >= 0)
            continue;
        const qsizetype index = FreeIndex(caption, QString());
        if (index >= 0)
            action->setText(caption.left(index) + u'&' + caption.mid(index));
    }
    for (QAction* action : bar.actions())
        if (QMenu* menu = action->menu())
            AssignMnemonics(*menu);
}

void AssignMnemonics(QMenu& menu)
{
    Assign(Captioned(menu.actions()));
}

QString WithoutMnemonic(const QString& caption)
{
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        text += caption[i];
    }
    return text;
}
