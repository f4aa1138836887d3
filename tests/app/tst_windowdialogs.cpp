// What each of the presenter's calls shows in the Qt window: the real dialogs and message
// boxes, answered from a timer as a user would answer them.
#include "app/qt/FrameDialog.h"
#include "app/qt/HelpWindow.h"
#include "app/qt/MainWindow.h"
#include "app/qt/PathText.h"
#include "app/qt/QtTranslation.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace velmora::app;
using namespace velmora::app::qt;
using velmora::testing::TempDir;
using velmora::testing::writeFile;

namespace {

// Runs `answer` on the modal dialog as soon as it is up, from inside its modal loop.
template <typename Dialog> void whenShown(std::function<void(Dialog&)> answer) {
    // The timer has no parent and frees itself; it polls every 10 ms because the dialog's exec()
    // blocks the caller, while its modal loop still delivers timer events.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            // Stopped before answering, so a nested loop inside answer cannot fire this again;
            // deleteLater rather than delete because this lambda belongs to the timer's connection
            // and is still running.
            poll->stop();
            poll->deleteLater();
            answer(*dialog);
        }
    });
    poll->start(10);
}

// A label or button's text as read, without the & that marks its shortcut letter.
QString shownText(const QString& text) {
    // Copied because remove() changes the string in place; "&Abrir" reads "Abrir".
    return QString(text).remove('&');
}

// Two frames, M1 and T1, with no slots: enough for the frame dialog to list two rows.
std::string twoFrames() {
    return velmora::testing::sauceXml({{"JORNADAS", {{"M1", "Mañana"}, {"T1", "Tarde"}}}});
}

} // namespace

class TestWindowDialogs : public QObject {
    Q_OBJECT
private slots:
    // As the program does at start-up.
    void initTestCase() {
        // useQtSpanishTranslation returns whether it installed the translation; without it none of
        // the Spanish button texts below could match.
        QVERIFY(useQtSpanishTranslation(*qApp));
        QApplication::setQuitOnLastWindowClosed(false);
    }

    // Reads the Open and Cancel buttons and three labels of Qt's file dialog by their object
    // names, then the OK button of a message box, all expected in Spanish.
    void qtsOwnTextsInTheDialogsAreSpanish() {
        TempDir folder;
        MainWindow window({});
        QStringList fileDialogTexts;
        whenShown<QFileDialog>([&](QFileDialog& dialog) {
            const auto* buttons = dialog.findChild<QDialogButtonBox*>();
            fileDialogTexts << shownText(buttons->button(QDialogButtonBox::Open)->text())
                            << shownText(buttons->button(QDialogButtonBox::Cancel)->text());
            for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
                fileDialogTexts << shownText(dialog.findChild<QLabel*>(name)->text());
            }
            dialog.reject();
        });
        // An empty last-document path; the dialog is rejected, so only its texts matter.
        window.chooseDocument(folder.path(), {});

        QString okButton;
        whenShown<QMessageBox>([&](QMessageBox& box) {
            okButton = shownText(box.button(QMessageBox::Ok)->text());
            box.button(QMessageBox::Ok)->click();
        });
        window.showMessage("Proceso finalizado");

        QCOMPARE(fileDialogTexts, (QStringList{"Abrir", "Cancelar", "Ver en:", "Nombre de fichero:",
                                               "Ficheros de tipo:"}));
        QCOMPARE(okButton, QStringLiteral("Aceptar"));
    }

    // A typed name of a file that does not exist is still returned, joined to the folder the
    // dialog opened in.
    void theFileDialogReturnsATypedNameOfAMissingFile() {
        TempDir folder;
        MainWindow window({});
        QString title, filter, suffix, directory;
        whenShown<QFileDialog>([&](QFileDialog& dialog) {
            title = dialog.windowTitle();
            filter = dialog.nameFilters().join('|');
            suffix = dialog.defaultSuffix();
            directory = dialog.directory().absolutePath();
            // Typed into the name box as a user types it. (selectFile() leaves a box that has
            // the focus alone, as it has once an earlier dialog made the application active.)
            auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            nameBox->clear();
            QTest::keyClicks(nameBox, QStringLiteral("no-existe.xml"));
            // A dialog that refuses the name says so in a message box of its own; the test
            // then fails instead of waiting on it.
            QTimer::singleShot(500, &dialog, [&dialog] {
                if (auto* complaint =
                        qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    complaint->reject();
                }
                dialog.reject();
            });
            // accept() is virtual, so QFileDialog's own accept runs through the cast and checks
            // the typed name.
            static_cast<QDialog&>(dialog).accept(); // as the Open button does
        });

        const auto chosen = window.chooseDocument(folder.path(), {});

        // Filter and default suffix keep the choice to .xml; with no last document the dialog
        // opens in the given folder.
        QCOMPARE(title, QStringLiteral("Seleccionar Archivo XML obtenido de SAUCE"));
        QCOMPARE(filter, QStringLiteral("*.xml (*.xml)"));
        QCOMPARE(suffix, QStringLiteral("xml"));
        QCOMPARE(directory, toQString(folder.path()));
        QVERIFY(chosen.has_value());
        QCOMPARE(*chosen, folder / "no-existe.xml");
    }

    // Given a last document, the dialog opens in that document's folder with its file name already
    // in the box; rejecting yields no path.
    void theFileDialogOffersTheLastDocumentAndCanBeCancelled() {
        TempDir folder;
        MainWindow window({});
        std::filesystem::create_directory(folder / "otra");
        writeFile(folder / "otra" / "export.xml", "<SERVICIO/>");
        QString directory, offered;
        whenShown<QFileDialog>([&](QFileDialog& dialog) {
            directory = dialog.directory().absolutePath();
            offered = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            dialog.reject();
        });

        const auto chosen = window.chooseDocument(folder.path(), folder / "otra" / "export.xml");

        QCOMPARE(directory, toQString(folder / "otra"));
        QCOMPARE(offered, QStringLiteral("export.xml"));
        QVERIFY(!chosen.has_value());
    }

    // Each kind of message maps to its own icon; a plain message has none.
    void messagesCarryTheApplicationTitle_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("icon");
        QTest::newRow("plain message") << QStringLiteral("message") << int(QMessageBox::NoIcon);
        QTest::newRow("warning") << QStringLiteral("warning") << int(QMessageBox::Warning);
        QTest::newRow("error report") << QStringLiteral("error") << int(QMessageBox::Critical);
    }

    // The text carries markup and quotes and must come back unchanged; all three kinds share the
    // title "Velmora".
    void messagesCarryTheApplicationTitle() {
        QFETCH(QString, kind);
        QFETCH(int, icon);
        MainWindow window({});
        QString title, text;
        int shownIcon = -1;
        whenShown<QMessageBox>([&](QMessageBox& box) {
            title = box.windowTitle();
            text = box.text();
            shownIcon = box.icon();
            box.button(QMessageBox::Ok)->click();
        });

        const std::string shown = "No se puede leer el archivo \"<b>año</b>.xml\".";
        if (kind == "message") {
            window.showMessage(shown);
        } else if (kind == "warning") {
            window.showWarning(shown);
        } else {
            window.showError(shown);
        }

        QCOMPARE(title, QStringLiteral("Velmora"));
        QCOMPARE(text, QString::fromStdString(shown));
        QCOMPARE(shownIcon, icon);
    }

    // The notes box holds text, summary and details; Save calls the callback while the box stays
    // modal and open, twice over, and Enter then closes it through OK.
    void theNotesMessageSavesAndStaysOpenUntilAccepted() {
        MainWindow window({});
        const NotesMessage message{
            "Proceso finalizado",
            "Hay avisos de cosas que se han cambiado o que no se han podido usar:\n"
            "- 1 código numerado para que no se repita",
            "1 código numerado para que no se repita:\n  - Tabla PROFT, registro 2: el código de "
            "«GARCÍA» ya se había dado a otro registro; se ha escrito «GARCÍA1».\n"};
        QString title, text, summary, details;
        int icon = -1;
        QStringList buttons;
        bool openAfterSaving = false;
        // Starts true; the fallback timer sets it false only if the box is still open 500 ms after
        // Enter.
        bool closedByEnter = true;
        whenShown<QMessageBox>([&](QMessageBox& box) {
            title = box.windowTitle();
            text = box.text();
            summary = box.informativeText();
            details = box.detailedText();
            icon = box.icon();
            // findChildren gives no fixed order, so the texts are sorted before comparing.
            for (const auto* button : box.findChildren<QPushButton*>()) {
                buttons << shownText(button->text());
            }
            auto* save = box.findChild<QPushButton*>(QStringLiteral("saveNotesButton"));
            save->click();
            save->click();
            openAfterSaving = box.isVisible();
            // Enter means OK, not one more save; a box that stays open fails the test here.
            QTimer::singleShot(500, &box, [&box, &closedByEnter] {
                closedByEnter = false;
                box.button(QMessageBox::Ok)->click();
            });
            QTest::keyClick(&box, Qt::Key_Return);
        });
        int saves = 0;
        bool savedFromTheBox = false;

        window.showNotes(message, [&] {
            ++saves;
            // Shows the callback runs while the box is the active modal widget, not after it
            // closed.
            savedFromTheBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        });

        QCOMPARE(title, QStringLiteral("Velmora"));
        QCOMPARE(text, QString::fromStdString(message.text));
        QCOMPARE(summary, QString::fromStdString(message.summary));
        QCOMPARE(details, QString::fromStdString(message.details));
        QCOMPARE(icon, int(QMessageBox::Information));
        buttons.sort();
        QCOMPARE(buttons, (QStringList{"Aceptar", "Guardar avisos...", "Mostrar los detalles..."}));
        QCOMPARE(saves, 2);
        QVERIFY(savedFromTheBox);
        QVERIFY(openAfterSaving);
        QVERIFY(closedByEnter);
    }

    // The save dialog is Qt's own, not the native one; it opens in the suggested file's folder
    // with its name in the box, and adds .txt to a name typed without one.
    void theNotesFileDialogSuggestsANameAndAddsTheExtension() {
        TempDir folder;
        MainWindow window({});
        QString title, suggestedName, acceptButton, directory;
        bool saving = false, qtsOwn = false;
        whenShown<QFileDialog>([&](QFileDialog& dialog) {
            title = dialog.windowTitle();
            saving = dialog.acceptMode() == QFileDialog::AcceptSave;
            qtsOwn = dialog.testOption(QFileDialog::DontUseNativeDialog);
            directory = dialog.directory().absolutePath();
            acceptButton = shownText(
                dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->text());
            auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            suggestedName = nameBox->text();
            nameBox->clear();
            QTest::keyClicks(nameBox, QStringLiteral("avisos de hoy"));
            // Rejects the dialog if accept left it open, so the test fails instead of waiting.
            QTimer::singleShot(500, &dialog, [&dialog] { dialog.reject(); });
            static_cast<QDialog&>(dialog).accept(); // as the Save button does
        });

        const auto chosen = window.chooseNotesFile(folder / "Avisos de Velmora.txt");

        QCOMPARE(title, QStringLiteral("Guardar los avisos en un archivo de texto"));
        QVERIFY(saving);
        QVERIFY(qtsOwn);
        QCOMPARE(directory, toQString(folder.path()));
        QCOMPARE(suggestedName, QStringLiteral("Avisos de Velmora.txt"));
        QCOMPARE(acceptButton, QStringLiteral("Guardar"));
        QVERIFY(chosen.has_value());
        QCOMPARE(*chosen, folder / "avisos de hoy.txt");
    }

    // The frame dialog is parented to the main window; selecting row 1 gives the key T1 padded to
    // ten characters.
    void theFrameQuestionShowsTheFrameDialogOverTheDocument() {
        TempDir folder;
        writeFile(folder / "marcos.xml", twoFrames());
        MainWindow window({});
        QStringList listed;
        QString caption;
        bool overTheWindow = false;
        whenShown<FrameDialog>([&](FrameDialog& dialog) {
            caption = dialog.windowTitle();
            overTheWindow = dialog.parentWidget() == &window;
            auto* list = dialog.findChild<QListWidget*>("frameList");
            for (int row = 0; row < list->count(); ++row) {
                listed << list->item(row)->text();
            }
            list->item(1)->setSelected(true);
            dialog.accept();
        });

        const FrameDialogOutcome outcome = window.chooseFrames(folder / "marcos.xml");

        QCOMPARE(caption, QStringLiteral("Planillas, Marcos o Jornadas Horarias"));
        QVERIFY(overTheWindow);
        QCOMPARE(listed, (QStringList{"M1", "T1"}));
        QVERIFY(outcome.framesListed);
        QVERIFY(outcome.verdict.valid);
        QCOMPARE(QString::fromStdString(outcome.verdict.keys), QStringLiteral("T1        "));
    }

    // enableRuns switches both run buttons together, off and back on.
    void theRunButtonsFollowThePresenter() {
        MainWindow window({});
        auto* convert = window.findChild<QPushButton*>("convertButton");
        auto* results = window.findChild<QPushButton*>("resultsButton");
        window.enableRuns(false);
        QVERIFY(!convert->isEnabled() && !results->isEnabled());
        window.enableRuns(true);
        QVERIFY(convert->isEnabled() && results->isEnabled());
    }

    // Busy is not counted: two setBusy(true) calls are undone by one setBusy(false), and a window
    // destroyed while busy restores the ordinary cursor.
    void theHourGlassShowsOverTheWholeApplicationWhileBusy() {
        {
            MainWindow window({});
            window.setBusy(true);
            window.setBusy(true);
            QVERIFY(QApplication::overrideCursor() != nullptr);
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            window.setBusy(false);
            QVERIFY(QApplication::overrideCursor() == nullptr);
            window.setBusy(true);
        }
        // A window that goes while busy leaves the ordinary pointer.
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    // The guide's owner is the window that asked, or, while a modal dialog is up, that dialog.
    void theGuideOpensAtThePageOverTheWindowThatAsked() {
        auto help = std::make_shared<HelpDesk>();
        MainWindow window({}, help);
        window.showGuide("ventana.html");
        QVERIFY(help->guideWindow() != nullptr);
        QCOMPARE(help->guideWindow()->parentWidget(), static_cast<QWidget*>(&window));
        QCOMPARE(help->guideWindow()->currentPage(), QUrl("qrc:/guia/ventana.html"));

        // Asked while a dialog is modal, the guide belongs to that dialog.
        QWidget* owner = nullptr;
        QUrl page;
        whenShown<QMessageBox>([&](QMessageBox& box) {
            window.showGuide("marcos.html");
            owner = help->guideWindow()->parentWidget();
            page = help->guideWindow()->currentPage();
            box.button(QMessageBox::Ok)->click();
        });
        window.showMessage("Proceso finalizado");
        QVERIFY(owner != nullptr && owner != &window);
        QCOMPARE(page, QUrl("qrc:/guia/marcos.html"));
    }

    // Context 0 opens the contents, so hh.exe gets only the file; any other context goes with
    // -mapid.
    void theCompiledHelpStartsHtmlHelpAtTheContext_data() {
        QTest::addColumn<int>("context");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<QStringList>("expected"); // FILE stands for the help file
        QTest::newRow("a topic") << 3 << true << QStringList{"hh.exe", "-mapid", "3", "FILE"};
        QTest::newRow("the contents") << 0 << true << QStringList{"hh.exe", "FILE"};
        QTest::newRow("a viewer that does not start")
            << 3 << false << QStringList{"hh.exe", "-mapid", "3", "FILE"};
    }

    // The launcher is injected to record the command line; showCompiledHelp returns what the
    // launcher returned, and no guide window opens either way.
    void theCompiledHelpStartsHtmlHelpAtTheContext() {
        QFETCH(int, context);
        QFETCH(bool, starts);
        QFETCH(QStringList, expected);
        TempDir folder;
        QList<QStringList> started;
        auto help = std::make_shared<HelpDesk>(
            [&started, starts](const QString& program, const QStringList& arguments) {
                started << (QStringList{program} + arguments);
                return starts;
            });
        MainWindow window({}, help);

        QCOMPARE(window.showCompiledHelp(folder / "SAUCE.chm", context), starts);

        // FILE in the expected list becomes the real help path before comparing.
        expected.replaceInStrings("FILE", toQString(folder / "SAUCE.chm"));
        QCOMPARE(started, QList<QStringList>{expected});
        QVERIFY(help->guideWindow() == nullptr);
    }

    // Even with an empty setup, closing a shown window leaves it hidden.
    void closingHidesTheWindow() {
        MainWindow window({});
        window.show();
        window.close();
        QVERIFY(!window.isVisible());
    }
};

// QTEST_MAIN builds the application and runs each private slot as a test; the moc include supplies
// the Q_OBJECT code for this file's class.
QTEST_MAIN(TestWindowDialogs)
#include "tst_windowdialogs.moc"
