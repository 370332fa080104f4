#pragma once

#include <QDialog>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class GestionState;
class QPushButton;

// The buttons under the directory: "Import…" (not offered yet) and "Fusionner", which opens the
// merge sheet on the contacts selected when it was clicked.
class PiedListe : public QWidget
{
    Q_OBJECT

public:
    // The merge sheet for a set of contact ids, window-modal over `parent`.
    using Fusion = std::function<QDialog *(const QSet<qint64> &ids, QWidget *parent)>;

    PiedListe(GestionState &gestion, Fusion fusion, QWidget *parent = nullptr);

    // The ids being merged while the sheet is up.
    const std::optional<QSet<qint64>> &fusion() const { return m_fusion; }
    QDialog *feuille() const { return m_feuille; }
    void fusionner();

    QPushButton *boutonImport() const { return m_import; }
    QPushButton *boutonFusionner() const { return m_fusionner; }

private:
    void actualiser();

    GestionState &m_gestion;
    Fusion m_creerFusion;
    std::optional<QSet<qint64>> m_fusion;
    QPointer<QDialog> m_feuille;
    QPushButton *m_import = nullptr;
    QPushButton *m_fusionner = nullptr;
};
