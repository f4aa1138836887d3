// The time-frame dialog drawn with Qt: the lists and labels filled from its model, the user's
// clicks and keys, and the closing check run whichever way it closes.
#include "app/qt/FrameDialog.h"
#include "support/TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace velmora::app;
using namespace velmora::app::qt;
using velmora::testing::SauceRecordValues;
using velmora::testing::sauceXml;
using velmora::testing::TempDir;
using velmora::testing::writeFile;

namespace {

// Builds one INTERVALOS record as six "dato=FIELD|value" strings; the code field is "C" plus the
// order, so slot("2", ...) gives "dato=CODIGO_SAUCE|C2" next to "dato=ORDEN|2".
SauceRecordValues slot(const std::string& order, const std::string& name, const std::string& start,
                       const std::string& end, const std::string& frame) {
    return {"dato=CODIGO_SAUCE|C" + order, "dato=NOMBRE|" + name,
            "dato=INICIO|" + start,        "dato=FIN|" + end,
            "dato=ORDEN|" + order,         "dato=CLAVE_JORNADA|" + frame};
}

// Three frames: MANANA with three slots, TARDE with one written among them (also order 1, so also
// code C1), and NOCHE with none, so the slot list has to filter by frame.
std::string threeFrames() {
    return sauceXml({{"JORNADAS",
                      {{"MANANA", "Mañana", "01/09/2026"},
                       {"TARDE", "Tarde", "15/09/2026"},
                       {"NOCHE", "Nocturno de adultos", "30/09/2026"}}},
                     {"INTERVALOS",
                      {slot("1", "Primera", "08:00", "08:55", "MANANA"),
                       slot("1", "Sexta", "15:00", "15:55", "TARDE"),
                       slot("2", "Segunda", "08:55", "09:50", "MANANA"),
                       slot("3", "Tercera", "09:50", "10:45", "MANANA")}}});
}

QStringList lines(const QListWidget* list) {
    QStringList out;
    for (int row = 0; row < list->count(); ++row) {
        out << list->item(row)->text();
    }
    return out;
}

// Row numbers of the selected items in row order, whatever order they were selected in, so
// Ctrl-click sequences compare as sorted lists.
QList<int> selectedRows(const QListWidget* list) {
    QList<int> rows;
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->isSelected()) {
            rows << row;
        }
    }
    return rows;
}

// A dialog shown as the window would show it, with its messages captured instead of shown.
class OpenDialog {
public:
    // The hook is set before show(), so a message raised while the dialog is first shown is
    // captured too.
    explicit OpenDialog(const std::filesystem::path& document) : dialog(document) {
        capture(dialog, messages);
        dialog.show();
    }

    // Replaces the dialog's message boxes with appends to messages; the lambda keeps a reference,
    // so messages must outlive every message the dialog can still raise.
    static void capture(FrameDialog& dialog, QStringList& messages) {
        dialog.setMessageHook([&messages](QWidget*, const QString& text) { messages << text; });
    }

    // Looked up by object name, so these names must match the ones the dialog gives its widgets.
    QListWidget* frames() { return dialog.findChild<QListWidget*>("frameList"); }
    QListWidget* slotList() { return dialog.findChild<QListWidget*>("slotList"); }
    QString label(const char* name) { return dialog.findChild<QLabel*>(name)->text(); }

    FrameDialog dialog;
    QStringList messages;
};

// Shown and active, as a dialog the user works in; F1 reaches only the active window.
void showActive(FrameDialog& dialog) {
    // qFatal ends the whole test run, since F1 sent to an inactive window would only show up later
    // as a wrong count.
    dialog.show();
    dialog.activateWindow();
    if (!QTest::qWaitForWindowActive(&dialog)) {
        qFatal("the dialog did not become active");
    }
}

// The frame list is 45 pixels high, so a lower row may lie outside its viewport; scrolling first
// gives it a real rectangle before the click lands at its centre on the viewport, which takes the
// list's mouse input.
void clickFrame(FrameDialog& dialog, int row, Qt::KeyboardModifiers modifiers = {}) {
    auto* list = dialog.findChild<QListWidget*>("frameList");
    list->scrollToItem(list->item(row));
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, rect.center());
}

// The chosen frame keys as one string, each key padded to ten characters: MANANA and NOCHE give
// "MANANA    NOCHE     ".
QString keys(const FrameDialog& dialog) {
    return QString::fromStdString(dialog.outcome().verdict.keys);
}

void pressContinue(FrameDialog& dialog) {
    QTest::mouseClick(dialog.findChild<QPushButton*>("continueButton"), Qt::LeftButton);
}

// The limit message, with a Windows line break between its two sentences; selecting more than two
// frames raises it.
const QString kTooMany = QString::fromUtf8("Demasiados Marcos Horarios seleccionados.\r\nComo "
                                           "máximo puede seleccionar 2 Marcos Horarios");
const QString kNone = QStringLiteral("Debe al menos seleccionar 1 Marco Horario.");

} // namespace

class TestFrameDialog : public QObject {
    Q_OBJECT

private:
    TempDir folder;
    // Members initialise in declaration order, so folder exists before document's path is built
    // from it.
    std::filesystem::path document = folder / "marcos.xml";

private slots:
    // Runs before every test, writing the three-frame document afresh, so a test that deletes it
    // leaves the next one unaffected.
    void init() { writeFile(document, threeFrames()); }

    // The first frame's name, date and slots are shown although no row is selected; the slot lines
    // stop at 20 characters, so "08:55" shows as "08:5", and TARDE's order-1 slot is left out.
    void opensWithTheFirstFrameShownAndNothingSelected() {
        OpenDialog open(document);
        QCOMPARE(lines(open.frames()), QStringList({"MANANA", "TARDE", "NOCHE"}));
        QVERIFY(selectedRows(open.frames()).isEmpty());
        QCOMPARE(open.label("frameNameLabel"), QString::fromUtf8("Mañana"));
        QCOMPARE(open.label("frameDateLabel"), QStringLiteral("01/09/2026"));
        QCOMPARE(open.label("secondDateLabel"), QStringLiteral("-"));
        QCOMPARE(
            lines(open.slotList()),
            QStringList({"1-Primera-08:00-08:5", "2-Segunda-08:55-09:5", "3-Tercera-09:50-10:4"}));
        QVERIFY(open.dialog.outcome().framesListed);
        QVERIFY(!open.dialog.findChild<QComboBox*>("currentFrame")->isVisible());
    }

    // With the document gone the dialog still opens, empty, and keeps the read problem in its
    // outcome for the caller.
    void aFileWithoutFramesToChooseFromEndsInTheOutcome() {
        std::filesystem::remove(document);
        OpenDialog open(document);
        QCOMPARE(open.frames()->count(), 0);
        QCOMPARE(open.label("frameNameLabel"), QStringLiteral("-"));
        QVERIFY(!open.dialog.outcome().framesListed);
        QVERIFY(open.dialog.outcome().readProblem.has_value());
    }

    // Pins size, window flags, geometry, selection mode and styling; helpContext 3 is the topic
    // the Continuar button hands to help.
    void windowLooksAsDesigned() {
        OpenDialog open(document);
        FrameDialog& dialog = open.dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Planillas, Marcos o Jornadas Horarias"));
        QCOMPARE(dialog.size(), QSize(370, 282));
        const Qt::WindowFlags flags = dialog.windowFlags();
        QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(open.frames()->geometry(), QRect(16, 103, 127, 45));
        QCOMPARE(open.slotList()->geometry(), QRect(152, 103, 193, 146));
        QCOMPARE(open.frames()->selectionMode(), QAbstractItemView::ExtendedSelection);
        auto* continuar = dialog.findChild<QPushButton*>("continueButton");
        QCOMPARE(continuar->geometry(), QRect(255, 253, 89, 25));
        QVERIFY(continuar->isDefault());
        QCOMPARE(continuar->property("helpContext").toInt(), 3);
        auto* nombre = dialog.findChild<QLabel*>("frameNameLabel");
        QCOMPARE(nombre->palette().color(QPalette::WindowText), QColor("#800000"));
        QVERIFY(nombre->font().underline());
        QCOMPARE(
            dialog.findChild<QLabel*>("multipleChoiceHint")->palette().color(QPalette::WindowText),
            QColor(Qt::red));
    }

    // The shown frame follows the current row: NOCHE has no slots, so its list is empty, and
    // Key_Up moves both the selection and the labels back to TARDE.
    void clickedFrameBecomesTheShownOne() {
        OpenDialog open(document);
        clickFrame(open.dialog, 1);
        QCOMPARE(open.label("frameNameLabel"), QStringLiteral("Tarde"));
        QCOMPARE(open.label("frameDateLabel"), QStringLiteral("15/09/2026"));
        QCOMPARE(lines(open.slotList()), QStringList({"1-Sexta-15:00-15:55"}));
        clickFrame(open.dialog, 2);
        QCOMPARE(open.label("frameNameLabel"), QStringLiteral("Nocturno de adultos"));
        QVERIFY(lines(open.slotList()).isEmpty());
        QCOMPARE(selectedRows(open.frames()), QList<int>({2}));
        // The keyboard moves the line too.
        QTest::keyClick(open.frames(), Qt::Key_Up);
        QCOMPARE(selectedRows(open.frames()), QList<int>({1}));
        QCOMPARE(open.label("frameNameLabel"), QStringLiteral("Tarde"));
    }

    // Row 2 clicked, then row 0 Ctrl-clicked: the labels show the last clicked frame, while the
    // keys come out in list order, MANANA before NOCHE.
    void twoFramesByCtrlComeBackInListOrder() {
        OpenDialog open(document);
        clickFrame(open.dialog, 2);
        clickFrame(open.dialog, 0, Qt::ControlModifier);
        QCOMPARE(selectedRows(open.frames()), QList<int>({0, 2}));
        QCOMPARE(open.label("frameNameLabel"), QString::fromUtf8("Mañana"));
        pressContinue(open.dialog);
        QVERIFY(!open.dialog.isVisible());
        QCOMPARE(open.dialog.result(), int(QDialog::Accepted));
        QVERIFY(open.messages.isEmpty());
        QVERIFY(open.dialog.outcome().verdict.valid);
        QCOMPARE(keys(open.dialog), QStringLiteral("MANANA    NOCHE     "));
    }

    // The second Ctrl-click drops row 1 from the selection, yet the labels still show TARDE, the
    // last clicked frame; only MANANA reaches the keys.
    void ctrlClickTakesALineOutAgain() {
        OpenDialog open(document);
        clickFrame(open.dialog, 0);
        clickFrame(open.dialog, 1, Qt::ControlModifier);
        clickFrame(open.dialog, 1, Qt::ControlModifier);
        QCOMPARE(open.label("frameNameLabel"), QStringLiteral("Tarde"));
        pressContinue(open.dialog);
        QVERIFY(open.dialog.outcome().verdict.valid);
        QCOMPARE(keys(open.dialog), QStringLiteral("MANANA    "));
    }

    // Shift-click from row 0 to row 2 selects all three; Continuar then raises the limit message,
    // and the dialog still closes, with an invalid verdict.
    void shiftSelectsARangeAndThreeAreTooMany() {
        OpenDialog open(document);
        clickFrame(open.dialog, 0);
        clickFrame(open.dialog, 2, Qt::ShiftModifier);
        QCOMPARE(selectedRows(open.frames()), QList<int>({0, 1, 2}));
        pressContinue(open.dialog);
        QCOMPARE(open.messages, QStringList({kTooMany}));
        QVERIFY(!open.dialog.outcome().verdict.valid);
        QVERIFY(!open.dialog.isVisible());
    }

    // The close box runs the same check: close() still succeeds, the none-selected message is
    // raised, and no keys are kept.
    void closeBoxWithNothingSelected() {
        OpenDialog open(document);
        QVERIFY(open.dialog.close());
        QCOMPARE(open.messages, QStringList({kNone}));
        QVERIFY(!open.dialog.outcome().verdict.valid);
        QVERIFY(keys(open.dialog).isEmpty());
    }

    // A single selected frame passes the check on the close box too, with no message.
    void closeBoxKeepsAValidChoice() {
        OpenDialog open(document);
        clickFrame(open.dialog, 1);
        QVERIFY(open.dialog.close());
        QVERIFY(open.messages.isEmpty());
        QVERIFY(open.dialog.outcome().verdict.valid);
        QCOMPARE(keys(open.dialog), QStringLiteral("TARDE     "));
    }

    // Return in the list reaches Continuar as the default button and accepts the dialog.
    void enterPressesContinuar() {
        OpenDialog open(document);
        clickFrame(open.dialog, 1);
        QTest::keyClick(open.frames(), Qt::Key_Return);
        QVERIFY(!open.dialog.isVisible());
        QCOMPARE(open.dialog.result(), int(QDialog::Accepted));
        QCOMPARE(keys(open.dialog), QStringLiteral("TARDE     "));
    }

    // One run per widget that can hold focus, so F1 must reach the dialog's help from each of
    // them.
    void f1AsksForTheDialogsHelp_data() {
        QTest::addColumn<QString>("focus");
        QTest::newRow("focus in the frame list") << "frameList";
        QTest::newRow("focus on Continuar") << "continueButton";
        QTest::newRow("focus in the slot list") << "slotList";
    }

    // The third constructor argument is the help callback; counting its calls shows F1 asked
    // exactly once.
    void f1AsksForTheDialogsHelp() {
        QFETCH(QString, focus);
        int asked = 0;
        FrameDialog dialog(document, nullptr, [&asked] { ++asked; });
        showActive(dialog);
        dialog.findChild<QWidget*>(focus)->setFocus();

        QTest::keyClick(&dialog, Qt::Key_F1);

        QCOMPARE(asked, 1);
        // Asking for help leaves the dialog and its choice as they were.
        QVERIFY(dialog.isVisible());
        QVERIFY(selectedRows(dialog.findChild<QListWidget*>("frameList")).isEmpty());
    }

    // Only when asked: VELMORA_FRAME_DIALOG_SCREENSHOT=file.png saves a picture of the dialog.
    void screenshot() {
        // Skipped unless the variable names a file; the 200 ms wait lets the two-frame selection
        // paint before the grab.
        const QString file = qEnvironmentVariable("VELMORA_FRAME_DIALOG_SCREENSHOT");
        if (file.isEmpty()) {
            QSKIP("VELMORA_FRAME_DIALOG_SCREENSHOT not set");
        }
        OpenDialog open(document);
        QVERIFY(QTest::qWaitForWindowExposed(&open.dialog));
        clickFrame(open.dialog, 0);
        clickFrame(open.dialog, 1, Qt::ControlModifier);
        QTest::qWait(200);
        QVERIFY(open.dialog.grab().save(file));
    }
};

// QTEST_MAIN builds the application and runs each private slot as a test; the moc include supplies
// the Q_OBJECT code for a class declared in this file.
QTEST_MAIN(TestFrameDialog)
#include "tst_framedialog.moc"
