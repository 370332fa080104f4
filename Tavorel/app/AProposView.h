#pragma once

#include <QWidget>

// The About window's content: the application's icon, name and slogan, its three areas, the
// version and build, the maker's site and notice. The same whether a user is logged in or not;
// it reads nothing from the session. Its size is fixed by its content.
class AProposView : public QWidget
{
    Q_OBJECT

public:
    explicit AProposView(QWidget *parent = nullptr);

    // "Version " + short version + " (" + build modulo 100 + ")".
    static QString ligneVersion();
    // The short version, read once per run; empty when unknown.
    static QString versionCourte();

    static QString slogan();
    static QUrl siteEditeur();

protected:
    void paintEvent(QPaintEvent *event) override;
};
