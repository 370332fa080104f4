#pragma once

#include <QWidget>

class QLabel;

// What shows where content cannot: a symbol, a title in large bold type and a secondary
// description, centred. An empty symbol or description is left out.
class VueIndisponible : public QWidget
{
    Q_OBJECT

public:
    explicit VueIndisponible(QWidget *parent = nullptr);

    void definir(const QString &symbole, const QString &titre, const QString &description = {});

    QString symbole() const { return m_nomSymbole; }
    QString titre() const;
    QString description() const;

private:
    QString m_nomSymbole;
    QLabel *m_symbole;
    QLabel *m_titre;
    QLabel *m_description;
};
