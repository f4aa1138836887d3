/*
 * A separate top-level window that shows the built-in guide in one text browser, with contents,
 * back, forward and close buttons above it. The constructor builds every control once. Both
 * showPage and showContents load pages through the browser's setSource, so every page shown joins
 * the browser's history. That history alone switches the back and forward buttons, through the
 * browser's availability signals. The window destroys itself when closed.
 */
#include "app/qt/HelpWindow.h"

#include "app/presenter/MainView.h"
#include "app/qt/HelpDesk.h"
#include "messages/WindowTexts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace velmora::app::qt {

// Qt::Window with a parent gives a window of its own that is still a child of owner in Qt's object
// tree.
HelpWindow::HelpWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("helpWindow"));
    // Closing by button, Escape or title bar deletes the widget, so every close also ends this
    // window's history.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8(messages::kGuideWindowCaption));
    resize(720, 560);
    createControls();
}

void HelpWindow::createControls() {
    contentsButton_ = new QPushButton(style()->standardIcon(QStyle::SP_DirHomeIcon),
                                      QString::fromUtf8(messages::kGuideContentsButton), this);
    contentsButton_->setObjectName(QStringLiteral("contentsButton"));
    backButton_ = new QPushButton(style()->standardIcon(QStyle::SP_ArrowBack),
                                  QString::fromUtf8(messages::kGuideBackButton), this);
    backButton_->setObjectName(QStringLiteral("backButton"));
    // There is no history yet; the signals connected at the end enable back and forward once there
    // is.
    backButton_->setEnabled(false);
    forwardButton_ = new QPushButton(style()->standardIcon(QStyle::SP_ArrowForward),
                                     QString::fromUtf8(messages::kGuideForwardButton), this);
    forwardButton_->setObjectName(QStringLiteral("forwardButton"));
    forwardButton_->setEnabled(false);
    closeButton_ = new QPushButton(QString::fromUtf8(messages::kGuideCloseButton), this);
    closeButton_->setObjectName(QStringLiteral("closeButton"));

    guideBrowser_ = new QTextBrowser(this);
    guideBrowser_->setObjectName(QStringLiteral("guideBrowser"));
    // Links inside the guide are followed within the browser and enter its history; external links
    // are not handed to the system.
    guideBrowser_->setOpenLinks(true);
    guideBrowser_->setOpenExternalLinks(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contentsButton_);
    buttons->addWidget(backButton_);
    buttons->addWidget(forwardButton_);
    // The stretch pushes the close button to the far right.
    buttons->addStretch();
    buttons->addWidget(closeButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(guideBrowser_);

    connect(contentsButton_, &QPushButton::clicked, this, &HelpWindow::showContents);
    connect(backButton_, &QPushButton::clicked, guideBrowser_, &QTextBrowser::backward);
    connect(forwardButton_, &QPushButton::clicked, guideBrowser_, &QTextBrowser::forward);
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            &QWidget::close);
    // backwardAvailable and forwardAvailable carry a bool that setEnabled takes as it is, so the
    // buttons follow the history with no code in between.
    connect(guideBrowser_, &QTextBrowser::backwardAvailable, backButton_, &QWidget::setEnabled);
    connect(guideBrowser_, &QTextBrowser::forwardAvailable, forwardButton_, &QWidget::setEnabled);
}

void HelpWindow::showPage(const QUrl& page) {
    guideBrowser_->setSource(page);
}

QUrl HelpWindow::currentPage() const {
    return guideBrowser_->source();
}

void HelpWindow::showContents() {
    // The contents page goes through showPage like any link, so back returns to the page read
    // before it.
    showPage(guidePageUrl(QString::fromUtf8(guideContentsPage)));
}

} // namespace velmora::app::qt
