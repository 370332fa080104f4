/*
 * Feeds a two-column preview model one masked group header and one detail line, then reads the
 * rows back through the ordinary item model interface.
 */
#include "EnvironnementEssai.h"

#include "etats/ModeleApercu.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace Qt::StringLiterals;

// The preview's rows: every built line is a row, the masked group headers of the page layout
// included.
class tst_ModeleApercu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chaqueLigneEstUneRangee()
    {
        ModeleApercu modele;
        // Attached before definir() so that the signals sent while the rows are replaced are
        // checked too, not just the final content.
        QAbstractItemModelTester testeur(&modele,
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QList<EtatLignes::Colonne> colonnes{
            {0, ColonneEtat::nouvelle({u"Numéro"_s}, u"Numéro"_s, u"texte"_s)},
            {1, ColonneEtat::nouvelle({u"Client"_s}, u"Client"_s, u"texte"_s)}};
        LigneEtat entete;
        entete.genre = LigneEtat::Genre::entete;
        entete.niveau = 1;
        entete.libelle = u"Client : Durand"_s;
        entete.masque = true;
        LigneEtat detail;
        detail.textes = {u"F1"_s, u"Durand"_s};
        modele.definir(colonnes, {entete, detail});
        QCOMPARE(modele.rowCount(), 2);
        // A header shows its label in the first column, indented by its level: level 1 gives four
        // spaces. A detail line shows its own text for that column.
        QCOMPARE(modele.index(0, 0).data().toString(), u"    Client : Durand"_s);
        QCOMPARE(modele.index(1, 0).data().toString(), u"F1"_s);
    }
};

TAVOREL_ESSAI_MAIN_IHM(tst_ModeleApercu)
#include "tst_ModeleApercu.moc"
