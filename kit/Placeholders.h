#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// The «name» placeholders of template texts. A raw name may hold markup caught between the
// quotation marks by the rich-text editor; it is kept apart and written back after the value.
namespace Placeholders {

struct Occurrence
{
    qsizetype debut = 0; // position of «
    qsizetype fin = 0;   // just after »
    QString nom;         // cleaned name
    QString balises;     // the markup found inside, in order
};

// (name, tags) of a raw name: tags removed, then &gt; &lt; &nbsp; &amp; decoded once.
std::pair<QString, QString> nomDeChamp(const QString &brut);

// Every placeholder of the text, left to right.
QList<Occurrence> trouver(const QString &texte);

// The text with each placeholder replaced by valeur(name) followed by its tags; values are
// not scanned again.
template <typename F> QString remplacer(const QString &texte, F &&valeur)
{
    QString r;
    r.reserve(texte.size());
    qsizetype position = 0;
    for (const Occurrence &o : trouver(texte)) {
        r += QStringView(texte).mid(position, o.debut - position);
        r += valeur(o.nom);
        r += o.balises;
        position = o.fin;
    }
    r += QStringView(texte).mid(position);
    return r;
}

} // namespace Placeholders
