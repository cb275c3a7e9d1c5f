// The subject screen as the reader meets it from the side menu: the list, creating, renaming
// and deleting subjects, its panels, text size and the way back.

#include "annotations/UFrmAssuntoFav.h"
#include "mainwindow/UFrmPrincipal.h"
#include "mainwindow/screen_navigator.h"
#include "support/fake_html_view.h"
#include "support/fakes.h"
#include "support/screen_window.h"
#include "support/temp_book.h"
#include "support/wait.h"
#include "widgets/fit_label.h"
#include "widgets/ui_helpers.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>

using namespace fidario;
using fidario::test::ExecSql;
using fidario::test::FakeClock;
using fidario::test::FakeHtmlView;
using fidario::test::RecordingNotifier;
using fidario::test::TempBook;
using fidario::test::WaitFor;

namespace
{

// Starts the main window on fake page views with a book, a clock and a notifier of the test's own,
// and drives the subject screen through its buttons and keys.
class SubjectScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        book = std::make_unique<TempBook>();
        ASSERT_TRUE(book->ok());
        w = fidario::test::StartOnFakeViews(*book, clock, notifier);
    }

    // Null when no form is active or when the active one is a different screen.
    TFrmAssuntoFav* screen() const
    {
        return qobject_cast<TFrmAssuntoFav*>(w->Navigator().fActiveForm.data());
    }

    // Opens the screen from the side menu and runs `body` once its list is in; closes the
    // screen afterwards if `body` left it open.
    void WhileOpen(const std::function<void(TFrmAssuntoFav&)>& body)
    {
        // Waiting for a row works for an empty book too, since the grid then holds one placeholder
        // row. The expectation around the call matters: without it, a screen that never opened
        // would skip the body and the test would pass unnoticed.
        EXPECT_TRUE(fidario::test::WhileModalOpen<TFrmAssuntoFav>(
            *w, [this] { w->SpeedButton1->click(); },
            [](TFrmAssuntoFav& s) { return s.StG_Assunto->rowCount() > 0; }, body))
            << "no subject screen opened";
    }

    // The descriptions are in column 1, read from top to bottom, with the placeholder text
    // included when there are no subjects.
    QStringList Rows(TFrmAssuntoFav& s) const
    {
        QStringList out;
        for (int r = 0; r < s.StG_Assunto->rowCount(); ++r)
            out << s.StG_Assunto->item(r, 1)->text();
        return out;
    }

    // Compares the exact spelling and gives -1 when the subject is not listed.
    int RowOf(TFrmAssuntoFav& s, const QString& description) const
    {
        return static_cast<int>(Rows(s).indexOf(description));
    }

    // Types `text` into the form and saves it.
    void Save(TFrmAssuntoFav& s, const QString& text)
    {
        // Replaces what the field held and saves with the Return key. The key is handled before
        // keyClick returns, so the tests can look at the outcome on the next line.
        s.edt_desc->setText(text);
        QTest::keyClick(s.edt_desc, Qt::Key_Return);
    }

    // Answers the next Yes/No question and keeps its text.
    void AnswerNextQuestion(bool yes)
    {
        // Must be called before the click that asks. The message box blocks that click in an event
        // loop of its own, and it is this loop that runs the waiting timer. Called afterwards, it
        // would come too late and the test would hang.
        QTimer::singleShot(0, [this, yes] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
                    // The text is kept before the button is pressed, as the box may be gone
                    // afterwards.
                    questions << box->text();
                    if (QAbstractButton* b = box->button(yes ? QMessageBox::Yes : QMessageBox::No))
                        b->click();
                    else
                        box->accept();
                }
        });
    }

    // The body of the latest system notification, or an empty string when there has been none.
    QString LastNotice() const
    {
        return notifier.shown.isEmpty() ? QString() : notifier.shown.last().body;
    }

    // Members are destroyed from the last to the first, so the window goes before the notifier,
    // clock and book it was started with.
    std::unique_ptr<TempBook> book;
    FakeClock clock;
    RecordingNotifier notifier;
    std::unique_ptr<TFrmPrincipal> w;
    QStringList questions;
};

} // namespace

TEST_F(SubjectScreenTest, CreatesRenamesAndRefusesDuplicatesInTheForm)
{
    WhileOpen([&](TFrmAssuntoFav& s) {
        EXPECT_EQ(w->st.v_frm_Tp, QStringLiteral("ASS"));
        // An empty list is shown as one row that carries a message, which is why the next click
        // has to be tried on row 0.
        EXPECT_EQ(Rows(s), QStringList{QStringLiteral("Nenhum Assunto cadastrado!")});
        // From the side menu the form waits for "Novo".
        EXPECT_FALSE(s.FormShown());
        // The placeholder row offers nothing.
        s.StG_AssuntoCellClick(0);
        EXPECT_FALSE(s.ActionsShown());

        s.Btn_Novo->click();
        EXPECT_TRUE(s.FormShown());
        EXPECT_TRUE(s.Rct_Escurece->isVisible());
        // The blanks must be dropped on saving: the list below shows "amor".
        Save(s, QStringLiteral("  amor "));
        EXPECT_EQ(LastNotice(), QStringLiteral("Assunto incluído!"));
        EXPECT_FALSE(s.FormShown());
        EXPECT_EQ(Rows(s), QStringList{QStringLiteral("amor")});

        // A blank description is refused in a message box; the form stays.
        s.Btn_Novo->click();
        // Queued before the save for the same reason as in AnswerNextQuestion: the message box
        // holds up the call that opens it.
        QTimer::singleShot(0, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
                    questions << box->text();
                    box->accept();
                }
        });
        Save(s, QStringLiteral("   "));
        EXPECT_EQ(questions, QStringList{QStringLiteral("Descrição inválida!")});
        // The form is still open, so the saves that follow go into it without another click on
        // Btn_Novo.
        EXPECT_TRUE(s.FormShown());
        // The same name in other letters is refused and the form stays open.
        Save(s, QStringLiteral("Amor"));
        // The stored subject is "amor"; the message quotes the spelling just typed.
        EXPECT_EQ(LastNotice(), QStringLiteral("Já existe um assunto \"Amor\" cadastrado!"));
        EXPECT_TRUE(s.FormShown());
        EXPECT_EQ(s.btn_salvar->text(), QStringLiteral("Salvar"));
        Save(s, QStringLiteral("<b>Paz</b>"));
        // "<" sorts before the letters, so this subject comes first. Its markup is kept as plain
        // characters.
        EXPECT_EQ(Rows(s), (QStringList{QStringLiteral("<b>Paz</b>"), QStringLiteral("amor")}));

        // Picking a row offers "Alterar" and "Excluir"; "Alterar" fills the form.
        s.StG_AssuntoCellClick(RowOf(s, QStringLiteral("amor")));
        EXPECT_TRUE(s.ActionsShown());
        // Picking a row keeps its description in v_desc_alt, the same text that Btn_Alterar then
        // puts into the field.
        EXPECT_EQ(s.v_desc_alt, QStringLiteral("amor"));
        s.Btn_Alterar->click();
        EXPECT_FALSE(s.ActionsShown());
        EXPECT_EQ(s.edt_desc->text(), QStringLiteral("amor"));
        // The form was opened by Btn_Alterar, so this save renames: "amor" is replaced and the
        // list stays at two rows.
        Save(s, QStringLiteral("Caridade"));
        EXPECT_EQ(LastNotice(), QStringLiteral("Assunto alterado!"));
        EXPECT_EQ(Rows(s), (QStringList{QStringLiteral("<b>Paz</b>"), QStringLiteral("Caridade")}));

        // "Cancelar" closes the form and changes nothing.
        s.Btn_Novo->click();
        s.edt_desc->setText(QStringLiteral("Esperança"));
        s.Btn_Cancelar->click();
        EXPECT_FALSE(s.FormShown());
        // FormShown turns false at once, but Rct_Escurece disappears a little later, so its end
        // has to be waited for.
        EXPECT_TRUE(WaitFor([&] { return !s.Rct_Escurece->isVisible(); }, 2000));
        EXPECT_EQ(Rows(s).size(), 2);
    });
    // Back on the main window.
    EXPECT_TRUE(w->st.v_frm_Tp.isEmpty());
    // By now WhileOpen has closed the screen, and the window must have let go of it and of the
    // state set on opening.
    EXPECT_EQ(w->Navigator().fActiveForm, nullptr);
    EXPECT_FALSE(w->st.v_exec_proc);
}

TEST_F(SubjectScreenTest, ASubjectInUseIsKeptAndAFreeOneGoesAfterTheQuestion)
{
    // Oração is attached to favorite 27 and Paz to nothing, so one is refused and the other can
    // go.
    ExecSql(book->dbPath(),
            QStringLiteral("INSERT INTO QLX_TB_ASSUNTO VALUES (1, 'Oração'), (2, 'Paz'); "
                           "INSERT INTO QLX_TB_FAVORITOS VALUES (27); "
                           "INSERT INTO QLX_TB_FAV_ASSUNTO VALUES (27, 1)"));
    WhileOpen([&](TFrmAssuntoFav& s) {
        EXPECT_EQ(Rows(s), (QStringList{QStringLiteral("Oração"), QStringLiteral("Paz")}));
        s.StG_AssuntoCellClick(RowOf(s, QStringLiteral("Oração")));
        AnswerNextQuestion(true);
        s.Btn_Excluir->click();
        // The question comes before the check for use: even after a "Yes" the subject is kept and
        // the notice says why.
        EXPECT_EQ(questions.value(0), QStringLiteral("Excluir o Assunto \"Oração\"?"));
        EXPECT_EQ(LastNotice(), QStringLiteral("Este Assunto não pode ser excluído porque está "
                                               "sendo utilizado!"));
        EXPECT_EQ(Rows(s).size(), 2);

        s.StG_AssuntoCellClick(RowOf(s, QStringLiteral("Paz")));
        AnswerNextQuestion(false);
        s.Btn_Excluir->click();
        EXPECT_EQ(LastNotice(), QStringLiteral("Operação cancelada!"));
        EXPECT_EQ(Rows(s).size(), 2);
        // Btn_Excluir is pressed again without picking the row anew, so a cancelled deletion must
        // leave the choice of Paz as it was.
        AnswerNextQuestion(true);
        s.Btn_Excluir->click();
        EXPECT_EQ(LastNotice(), QStringLiteral("Assunto excluído!"));
        EXPECT_EQ(Rows(s), QStringList{QStringLiteral("Oração")});
        // The completed deletion leaves this flag set in the shared state.
        EXPECT_TRUE(w->st.v_exec_fav_na_load_ass);
    });
}

TEST_F(SubjectScreenTest, TextSizeMenuAndTheBackKey)
{
    WhileOpen([&](TFrmAssuntoFav& s) {
        s.Btn_Menu->click();
        EXPECT_TRUE(s.MenuShown());
        // The sizes are taken before the first change and later ones compared with them, so the
        // test does not depend on the platform's default font.
        const int title = fontSize(s.Lbl_Tit_Assunto);
        const int grid = fontSize(s.StG_Assunto);
        const QString pages = w->st.v_tam_letra_web_str;
        s.Button2->click();
        EXPECT_NE(w->st.v_tam_letra_web_str, pages);
        // One step adds 1 to the title and 2 to the grid, and also changes the size used for the
        // pages. The step back must undo it exactly.
        EXPECT_EQ(fontSize(s.Lbl_Tit_Assunto), title + 1);
        EXPECT_EQ(fontSize(s.StG_Assunto), grid + 2);
        s.Button1->click();
        EXPECT_EQ(fontSize(s.Lbl_Tit_Assunto), title);
        EXPECT_EQ(w->st.v_tam_letra_web_str, pages);
        s.Btn_Menu->click();
        EXPECT_FALSE(s.MenuShown());

        // The keys take the same steps, and Ctrl+0 goes back.
        QTest::keyClick(s.StG_Assunto, Qt::Key_Plus, Qt::ControlModifier);
        // On many keyboards the plus sign shares a key with the equals sign, so Ctrl with either
        // one enlarges the text. Two presses give the title 2 more and bring v_tam_letra to 2.
        QTest::keyClick(s.StG_Assunto, Qt::Key_Equal, Qt::ControlModifier);
        EXPECT_EQ(fontSize(s.Lbl_Tit_Assunto), title + 2);
        EXPECT_EQ(w->st.v_tam_letra, 2);
        QTest::keyClick(s.StG_Assunto, Qt::Key_0, Qt::ControlModifier);
        EXPECT_EQ(fontSize(s.Lbl_Tit_Assunto), title);
        EXPECT_EQ(w->st.v_tam_letra_web_str, pages);
        // Backspace in the form's field types; it does not close anything.
        s.Btn_Novo->click();
        s.edt_desc->setText(QStringLiteral("Fé"));
        // The key must reach the field and remove one letter, "Fé" to "F", without being taken as
        // the way back.
        QTest::keyClick(s.edt_desc, Qt::Key_Backspace);
        EXPECT_EQ(s.edt_desc->text(), QStringLiteral("F"));
        EXPECT_TRUE(s.FormShown());
        s.edt_desc->clear();

        // Escape closes the form first, then the screen.
        s.Btn_Novo->click();
        QTest::keyClick(s.edt_desc, Qt::Key_Escape);
        EXPECT_FALSE(s.FormShown());
        EXPECT_TRUE(s.isVisible());
        // The panel is hidden some time after FormShown turns false. The second Escape waits for
        // that, so that it meets the screen with no panel left open.
        ASSERT_TRUE(WaitFor([&] { return s.Pnl_Cad->isHidden(); }, 2000));
        QTest::keyClick(s.StG_Assunto, Qt::Key_Escape);
        EXPECT_FALSE(s.isVisible());
    });
}

TEST_F(SubjectScreenTest, AltLeftGoesBackAsEscapeDoes)
{
    // Starts as false and is checked after WhileOpen, so a body that never ran fails the test as
    // well.
    bool closed = false;
    WhileOpen([&](TFrmAssuntoFav& s) {
        QTest::keyClick(s.StG_Assunto, Qt::Key_Left, Qt::AltModifier);
        // The result is taken inside the body because WhileOpen itself closes a screen that is
        // still open, which would hide a key that did nothing.
        closed = WaitFor([&] { return !s.isVisible(); }, 2000);
    });
    EXPECT_TRUE(closed);
    EXPECT_FALSE(w->Navigator().fActiveForm);
}
