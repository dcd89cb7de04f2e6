#pragma once

#include <QWidget>

namespace zelmo {

class MoneyStore;

// A budget on a card: the label, "<spent> / <budget>", a bar filled to the
// share used and what is left or how far it is over. Red from the whole
// budget used, orange from 80 %, green below. Both amounts are taken in
// whole paise (cents), as they are shown, so sums of decimals that miss the
// budget by a rounding error meet it.
class BudgetBar : public QWidget {
    Q_OBJECT
public:
    enum class Level { Fine, Near, Over };

    BudgetBar(const QString &label, double spent, double budget, const MoneyStore &money, QWidget *parent = nullptr);

    // spent / budget in whole minor units, 0 without a budget above 0.
    static double ratioOf(double spent, double budget);
    static Level levelOf(double ratio);
    double ratio() const;
    QString amounts() const;
    QString note() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor levelColour() const;

    QString m_label;
    // In minor units.
    qint64 m_spent;
    qint64 m_budget;
    const MoneyStore &m_money;
};

} // namespace zelmo
