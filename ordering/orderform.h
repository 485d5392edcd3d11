#pragma once

#include <QString>
#include <QWidget>
#include <array>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// What the order form takes from the wizard when it opens.
struct OrderTexts {
    std::array<QString, 8> buyer;  // the wizard's Text1 ... Text8
    QString pocetKusu;
    QString cenaZaKus;
    QString cenaCelkem;
    bool dobirka = true;  // Option1 "Dobírka" selected
};

// The printable order form "Objednavka": the buyer's data copied from the wizard, the seller's
// data, the order and a line for the stamp. "Tisk objednávky" prints its own image and closes
// it and the wizard; "Storno" closes only the form. Arrays of the layout are named with their
// index: Label2_0 ... Label2_19.
class OrderForm : public QWidget {
    Q_OBJECT

public:
    // Shows the one order form, modeless and without owner. A form that is already open only
    // comes forward: it keeps the texts it copied when it opened.
    static void open(const OrderTexts &texts);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    explicit OrderForm(const OrderTexts &texts);

    void buildLayout();
    void load(const OrderTexts &texts);
    void tisk();
    void paintOnWindowBackground();

    QPushButton *m_print = nullptr;
    QPushButton *m_cancel = nullptr;
    std::array<QGroupBox *, 4> m_frames{};   // Frame1 ... Frame4
    std::array<QLineEdit *, 18> m_fields{};  // Text1 ... Text18 at index 0 ... 17
    QLineEdit *m_copies = nullptr;
    QLineEdit *m_pricePerCopy = nullptr;
    QLineEdit *m_totalPrice = nullptr;
    QLabel *m_date = nullptr;
};
