/*
 * Builds a 配色 submenu of three mutually exclusive checkable items and turns the chosen scheme,
 * together with the desktop's dark preference, into the application palette. A click or setChoice
 * records the choice and calls apply, and the desktop watcher calls apply whenever its preference
 * changes. apply repaints only when the resulting dark-or-light outcome differs from the last one
 * applied.
 */
#include "colorschememenu.h"

#include "desktopappearance.h"
#include "palettes.h"

#include <QActionGroup>
#include <QMenu>

using namespace Qt::StringLiterals;
using colorscheme::Choice;

namespace {

// Kept in the same order as the items, texts and names, so item i stands for Choices[i].
constexpr Choice Choices[3] = {Choice::System, Choice::Light, Choice::Dark};

} // namespace

ColorSchemeMenu::ColorSchemeMenu(QMenu *menu) : QObject(menu), m_desktop(new DesktopAppearance(this))
{
    QMenu *submenu = menu->addMenu(u"配色"_s);
    submenu->setObjectName(u"Menu_ColorScheme"_s);
    auto *group = new QActionGroup(submenu);
    const QString texts[3] = {u"システムに従う"_s, u"ライト"_s, u"ダーク"_s};
    const QString names[3] = {u"Itm_SchemeSystem"_s, u"Itm_SchemeLight"_s, u"Itm_SchemeDark"_s};
    for (int i = 0; i < 3; ++i) {
        m_items[i] = submenu->addAction(texts[i]);
        m_items[i]->setObjectName(names[i]);
        m_items[i]->setCheckable(true);
        group->addAction(m_items[i]);
        // triggered fires on user clicks, not on setChecked, so setChoice never emits chosen.
        connect(m_items[i], &QAction::triggered, this, [this, i] {
            m_choice = Choices[i];
            apply();
            emit chosen(m_choice);
        });
    }
    m_items[0]->setChecked(true);
    connect(m_desktop, &DesktopAppearance::prefersDarkChanged, this, &ColorSchemeMenu::apply);
    apply();
}

void ColorSchemeMenu::setChoice(Choice choice, bool desktopDark)
{
    m_desktop->assume(desktopDark);
    m_choice = choice;
    for (int i = 0; i < 3; ++i)
        m_items[i]->setChecked(Choices[i] == choice);
    apply();
}

void ColorSchemeMenu::followDesktop()
{
    m_desktop->start();
}

void ColorSchemeMenu::apply()
{
    const bool dark = colorscheme::IsDark(m_choice, m_desktop->prefersDark());
    // Every widget repaints on a palette change; the same palette twice is not worth it.
    if (m_appliedDark == int(dark))
        return;
    m_appliedDark = dark;
    palettes::Apply(palettes::Scheme(dark));
}
