/*
 * Builds the hidden search row: close button, text field, 検索 and 全期間で検索, all as tall as the taller
 * of the search button's fitted height and the field's size hint. Clicks and the field's Return
 * and Escape come out only as the signals searchRequested, searchAllRequested and closeRequested;
 * the receiver decides what they do. open shows the bar and puts the focus in the field.
 */
#include "searchbar.h"

#include "buttonsize.h"
#include "keybindings.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

SearchBar::SearchBar(QWidget *parent)
    : QFrame(parent), m_btnSearchClose(new QToolButton(this)), m_editSearch(new QLineEdit(this)),
      m_btnSearch(new QPushButton(QStringLiteral("検索"), this)),
      m_btnSearchAll(new QPushButton(QStringLiteral("全期間で検索"), this))
{
    setObjectName(QStringLiteral("Pnl_Search"));
    setAccessibleName(QStringLiteral("検索バー"));
    hide();
    auto *row = new QHBoxLayout(this);
    // Only the right edge has a margin, 10; the close button sits flush at the left.
    row->setContentsMargins(0, 0, 10, 0);
    row->setSpacing(0);

    m_btnSearchClose->setObjectName(QStringLiteral("Btn_Search_Close"));
    m_btnSearchClose->setText(QStringLiteral("✕"));
    m_btnSearchClose->setAccessibleName(QStringLiteral("検索バーを閉じる"));
    m_btnSearchClose->setToolTip(QStringLiteral("検索バーを閉じる (Esc)"));
    // Only the width is fixed; the Expanding vertical policy lets the button fill the bar's
    // height.
    m_btnSearchClose->setFixedWidth(buttonsize::FitText(m_btnSearchClose, QSize(25, 0)).width());
    m_btnSearchClose->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    m_btnSearchClose->setAutoRaise(true);

    m_editSearch->setObjectName(QStringLiteral("Edit_Search"));
    m_editSearch->setAccessibleName(QStringLiteral("検索する言葉"));
    m_editSearch->setToolTip(QStringLiteral("検索"));
    m_editSearch->setTextMargins(5, 5, 0, 0);

    m_btnSearch->setObjectName(QStringLiteral("Btn_Search"));
    m_btnSearch->setToolTip(QStringLiteral("検索 (Enter)"));
    // 34 high with the default font; the bar grows where the edit or the button needs more.
    const QSize searchSize = buttonsize::FitText(m_btnSearch, QSize(64, 34));
    // Example: if FitText gives 64×34 and the field hints 30, the bar is 34; a font that raises
    // the hint to 40 makes bar and button 40.
    const int barHeight = std::max(searchSize.height(), m_editSearch->sizeHint().height());
    m_btnSearch->setFixedSize(searchSize.width(), barHeight);
    setFixedHeight(barHeight);

    row->addWidget(m_btnSearchClose);
    row->addSpacing(5);
    row->addWidget(m_editSearch, 1);
    row->addSpacing(5);
    row->addWidget(m_btnSearch);
    // The timeline searches its loaded days; this opens the viewer over every day instead.
    m_btnSearchAll->setObjectName(QStringLiteral("Btn_SearchAll"));
    // Its height is taken from the bar, not from FitText, so both buttons stand equally tall.
    m_btnSearchAll->setFixedSize(buttonsize::FitText(m_btnSearchAll, QSize(0, barHeight)).width(), barHeight);
    row->addSpacing(5);
    row->addWidget(m_btnSearchAll);

    connect(m_btnSearch, &QPushButton::clicked, this, &SearchBar::searchRequested);
    connect(m_btnSearchAll, &QPushButton::clicked, this, &SearchBar::searchAllRequested);
    connect(m_btnSearchClose, &QToolButton::clicked, this, &SearchBar::closeRequested);
    auto *keys = new KeyBindings(this);
    // Bound on the field rather than as shortcuts, so Return and Escape act only while it has the
    // focus; the keypad's Enter counts as Return.
    keys->bind(m_editSearch, QKeyCombination(Qt::Key_Return), [this] { emit searchRequested(); });
    keys->bind(m_editSearch, QKeyCombination(Qt::Key_Escape), [this] { emit closeRequested(); });
}

QString SearchBar::text() const
{
    return m_editSearch->text();
}

void SearchBar::open()
{
    show();
    m_editSearch->setFocus();
}
