/*
 * Builds the frame dialog from fixed rectangles on a gradient panel and leaves the deciding to a
 * FrameDialogModel. The document is read only when the dialog is first shown. Its keys fill both
 * the visible list and a hidden combo box, whose index names the frame whose name, dates and slot
 * lines the labels show. Clicking or moving in the list moves that index and refreshes those
 * details. Every close passes through done, which runs the model's check on the selected rows,
 * shows any refusal through the message hook and keeps the verdict that outcome reports.
 */
#include "app/qt/FrameDialog.h"

#include "app/qt/GradientPanel.h"
#include "app/qt/HelpDesk.h"
#include "app/qt/WindowDialogs.h"
#include "messages/WindowTexts.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <string>
#include <vector>

namespace velmora::app::qt {

namespace {

const QColor kMaroon(0x80, 0x00, 0x00);
const QColor kSkyBlue(0xA6, 0xCA, 0xF0);
// Qt has no role for the title bar colour of an inactive window; this is the classic one.
const QColor kInactiveCaption(0xBF, 0xCD, 0xDB);

// Sizes are in pixels, matching the pixel rectangles the labels are placed in.
QFont arial(int pixels, bool bold, bool italic = false, bool underline = false) {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

// The dialog's own font was MS Sans Serif, which has no stand-in here: the default sans font at
// the same size takes its place.
QFont dialogFont() {
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

// Only WindowText changes, so the label's text takes the colour while the rest of its palette
// stays its own.
void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

QLabel* label(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
              const QFont& font, bool wordWrap) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    label->setFont(font);
    label->setWordWrap(wordWrap);
    // QLabel would otherwise centre the text vertically, so wrapped lines start at the top of
    // their rectangle.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// The default message hook: Windows line ends become plain newlines before the box shows the text
// with no icon.
void showPlainMessage(QWidget* parent, const QString& text) {
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    showMessageBox(parent, QMessageBox::NoIcon, shown);
}

// The length comes from the string, so a key holding a NUL byte is converted whole.
QString fromUtf8(const std::string& s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QString fromUtf8(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

FrameDialog::FrameDialog(const std::filesystem::path& document, QWidget* owner,
                         std::function<void()> askForHelp)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      model_(document), showMessage_(showPlainMessage) {
    setObjectName(QStringLiteral("frameDialog"));
    setWindowTitle(fromUtf8(messages::kFrameDialogCaption));
    setFont(dialogFont());
    resize(370, 282);
    createControls();
    // Without askForHelp no F1 shortcut is made.
    if (askForHelp) {
        addHelpKey(this, std::move(askForHelp));
    }

    // Centres on the owner's screen, or on the primary one without an owner; after resize,
    // rect().center() is (184, 140), the offset from the top-left corner to the middle.
    QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

void FrameDialog::createControls() {
    backgroundPanel_ = new GradientPanel(kSkyBlue, Qt::white, kInactiveCaption, this);
    backgroundPanel_->setObjectName(QStringLiteral("backgroundPanel"));
    backgroundPanel_->setGeometry(0, 0, 369, 281);
    backgroundPanel_->setProperty(helpContextProperty, windowHelpContext);

    instructionLabel_ =
        label(backgroundPanel_, "instructionLabel", fromUtf8(messages::kFrameInstruction),
              QRect(16, 2, 321, 33), arial(13, true), true);
    multipleChoiceHint_ =
        label(backgroundPanel_, "multipleChoiceHint", fromUtf8(messages::kFrameMultipleChoiceHint),
              QRect(16, 36, 321, 50), arial(13, true, true), true);
    setTextColour(multipleChoiceHint_, Qt::red);
    framesHeading_ = label(backgroundPanel_, "framesHeading", fromUtf8(messages::kFramesHeading),
                           QRect(40, 86, 74, 16), arial(16, true), false);
    setTextColour(framesHeading_, kMaroon);
    slotsHeading_ = label(backgroundPanel_, "slotsHeading", fromUtf8(messages::kSlotsHeading),
                          QRect(215, 86, 67, 18), arial(16, true), false);
    setTextColour(slotsHeading_, kMaroon);

    frameList_ = new QListWidget(backgroundPanel_);
    frameList_->setObjectName(QStringLiteral("frameList"));
    frameList_->setGeometry(16, 103, 127, 45);
    // Ctrl and Shift can select several frames; how many may close the dialog is for the model's
    // check to say.
    frameList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Sorting stays off so that row n is the model's key n, which detailsAt and close both rely
    // on.
    frameList_->setSortingEnabled(false);

    slotList_ = new QListWidget(backgroundPanel_);
    slotList_->setObjectName(QStringLiteral("slotList"));
    slotList_->setGeometry(152, 103, 193, 146);
    slotList_->setSelectionMode(QAbstractItemView::SingleSelection);
    slotList_->setSortingEnabled(false);

    frameNameLabel_ = label(backgroundPanel_, "frameNameLabel", QStringLiteral("-"),
                            QRect(9, 151, 120, 41), arial(16, true, false, true), true);
    setTextColour(frameNameLabel_, kMaroon);
    frameDateLabel_ = label(backgroundPanel_, "frameDateLabel", QStringLiteral("-"),
                            QRect(9, 196, 120, 23), arial(16, true), false);
    setTextColour(frameDateLabel_, kMaroon);
    secondDateLabel_ = label(backgroundPanel_, "secondDateLabel", QStringLiteral("-"),
                             QRect(9, 226, 120, 23), arial(16, true), false);
    setTextColour(secondDateLabel_, kMaroon);

    currentFrame_ = new QComboBox(backgroundPanel_);
    currentFrame_->setObjectName(QStringLiteral("currentFrame"));
    currentFrame_->setGeometry(150, 254, 81, 21);
    // It holds the same keys as frameList_, so its index can name the current frame even when the
    // list has no current row.
    currentFrame_->hide();

    continueButton_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                                      fromUtf8(messages::kContinueButton), backgroundPanel_);
    continueButton_->setObjectName(QStringLiteral("continueButton"));
    continueButton_->setGeometry(255, 253, 89, 25);
    QFont bold = font();
    bold.setBold(true);
    continueButton_->setFont(bold);
    continueButton_->setDefault(true);
    continueButton_->setProperty(helpContextProperty, windowHelpContext);

    // Following both the selection and the focus line keeps the shown frame on the line last
    // clicked or moved to, whichever of the two changes last.
    connect(frameList_, &QListWidget::itemSelectionChanged, this, &FrameDialog::followFrameList);
    connect(frameList_, &QListWidget::currentRowChanged, this, &FrameDialog::followFrameList);
    // accept ends in done, where the selection is checked.
    connect(continueButton_, &QPushButton::clicked, this, &QDialog::accept);
}

void FrameDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // listed_ keeps a dialog that is hidden and shown again from adding every key a second time.
    if (!listed_) {
        listed_ = true;
        listDocumentFrames();
    }
}

void FrameDialog::listDocumentFrames() {
    // The file is read now, not when the dialog is built, so the list matches the file as it is
    // when shown.
    model_.load();
    for (const auto& key : model_.frameKeys()) {
        currentFrame_->addItem(fromUtf8(key));
        frameList_->addItem(fromUtf8(key));
    }
    // With no keys the index stays -1, and the details shown are those of an empty key.
    currentFrame_->setCurrentIndex(0);
    showCurrentFrame();
}

void FrameDialog::showCurrentFrame() {
    // No current item (-1) is a row beyond the list.
    const FrameDetails details =
        model_.detailsAt(static_cast<std::size_t>(currentFrame_->currentIndex()));
    frameNameLabel_->setText(fromUtf8(details.name));
    frameDateLabel_->setText(fromUtf8(details.dateLabel));
    secondDateLabel_->setText(fromUtf8(details.secondLabel));
    // Details without slot lines leave the slot list as it was.
    if (details.slotLines) {
        slotList_->clear();
        for (const auto& line : *details.slotLines) {
            slotList_->addItem(fromUtf8(line));
        }
    }
}

void FrameDialog::followFrameList() {
    // currentRow is -1 when the list has no current row, which leaves the combo box with no
    // current item as well.
    currentFrame_->setCurrentIndex(frameList_->currentRow());
    showCurrentFrame();
}

// Rows are gathered in list order; close sorts them and removes repeats itself.
void FrameDialog::checkSelection() {
    std::vector<std::size_t> selectedRows;
    for (int row = 0; row < frameList_->count(); ++row) {
        if (frameList_->item(row)->isSelected()) {
            selectedRows.push_back(static_cast<std::size_t>(row));
        }
    }
    // Kept even when refused, so outcome reports the last check made.
    verdict_ = model_.close(selectedRows);
    if (!verdict_.message.empty()) {
        showMessage_(this, fromUtf8(verdict_.message));
    }
}

void FrameDialog::done(int result) {
    // closing_ keeps a done reached again while the check is running from checking a second time.
    // A dialog that is not visible is not checked, and verdict_ keeps its last value.
    if (isVisible() && !closing_) {
        closing_ = true;
        checkSelection();
        closing_ = false;
    }
    // The close goes on whatever the verdict; whoever reads outcome deals with a refused
    // selection.
    QDialog::done(result);
}

} // namespace velmora::app::qt
