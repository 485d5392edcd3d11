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
    // The wizard on show, or nullptr when none is open.
    static Wizard *openWizard();

private:
    explicit Wizard(QWidget *owner);

    void buildLayout();
    void load();
    void updateNavButtons();
    void stepForward();
    void stepBack();
    void finish();
    void onCopiesChanged(const QString &text);
    OrderTexts orderTexts() const;

    std::array<QFrame *, 4> m_steps{};
    std::array<QLabel *, 4> m_stepNumbers{};
    std::array<QLineEdit *, 8> m_buyer{};  // Text1 ... Text8 at index 0 ... 7
    QLineEdit *m_copies = nullptr;
    QLineEdit *m_pricePerCopy = nullptr;
    QLineEdit *m_totalPrice = nullptr;
    QRadioButton *m_cashOnDelivery = nullptr;
    QRadioButton *m_invoice = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_finish = nullptr;

    // The navigation state: the page on show and the last page's index.
    qint16 m_currentStep = 0;
    qint16 m_lastStep = 0;
};
