#pragma once

#include <QBasicTimer>
#include <QWidget>

// The spinning wheel of a wait without a known end: twelve spokes, the brightest turning
// clockwise, in the text colour. It turns only while shown.
class IndicateurActivite : public QWidget
{
    Q_OBJECT

public:
    explicit IndicateurActivite(QWidget *parent = nullptr, int cote = 32);
    ~IndicateurActivite() override;

    QSize sizeHint() const override;
    // The spoke drawn brightest (0 to 11); it moves one step every 80 ms.
    int etape() const { return m_etape; }
    bool tourne() const { return m_minuterie.isActive(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    int m_cote;
    int m_etape = 0;
    QBasicTimer m_minuterie;
};
