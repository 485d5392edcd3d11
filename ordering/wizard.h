#pragma once

#include <QDialog>
#include <array>

#include "ordering/orderform.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The order wizard "wizard": four pages on top of each other (welcome, the buyer's address,
// the buyer's contact data, the order with its prices). "&Hotovo" opens the order form.
// Arrays of the layout are named with their index: frStep_0 ... frStep_3, lblStepNumber_0 ...,
// Label2_0 ... Label2_11.
class Wizard : public QDialog {
    Q_OBJECT

public:
    // Shows the one modeless wizard, owned by `owner`: a fresh one on its welcome page when
    // none is open, otherwise the open one comes forward as it is.
    static void open(QWidget *owner);

private:
    explicit Wizard(QWidget *owner);

    void buildLayout();
    void load();
    void UpdateNavButtons();
    void stepForward();
    void stepBack();
    void finish();
    void onPocetKusuChanged(const QString &text);
    OrderTexts orderTexts() const;

    std::array<QFrame *, 4> m_frStep{};
    std::array<QLabel *, 4> m_lblStepNumber{};
    std::array<QLineEdit *, 8> m_text{};  // Text1 ... Text8 at index 0 ... 7
    QLineEdit *m_txtPocetKusu = nullptr;
    QLineEdit *m_txtCenaZaKus = nullptr;
    QLineEdit *m_txtCenaCelkem = nullptr;
    QRadioButton *m_option1 = nullptr;
    QRadioButton *m_option2 = nullptr;
    QPushButton *m_cmdCancel = nullptr;
    QPushButton *m_cmdPrev = nullptr;
    QPushButton *m_cmdNext = nullptr;
    QPushButton *m_cmdFinish = nullptr;

    // The navigation state: the page on show and the last page's index.
    qint16 m_CurrentStep = 0;
    qint16 m_LastStep = 0;
};
