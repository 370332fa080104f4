#pragma once

#include "commun/Appareil72.h"

#include <QFont>
#include <QRectF>
#include <QString>

#include <memory>

class QPainter;
class QTextDocument;

// One text of a printed page (a cell, a title, a block), laid out on the 72 dpi device: rich
// text by QTextDocument, plain text by one QTextLayout a paragraph, placed line by line as
// QTextDocument would place it (most cells are plain, and a document apiece costs more than the
// drawing). Plain text keeps its line breaks; lengths are points.
class TexteRendu
{
public:
    TexteRendu() = default;
    // `tronque`: one line, cut with an ellipsis at the width it is laid out at.
    static TexteRendu simple(const QString &texte, const QFont &police, Qt::Alignment aligne,
                             double interligne, bool tronque);
    // A rich text already laid out in its fonts and paragraphs; `brut` is its plain text.
    static TexteRendu riche(std::shared_ptr<QTextDocument> document, const QString &brut,
                            const QFont &police);

    bool estVide() const { return m_texte.isEmpty(); }
    const QString &texte() const { return m_texte; }
    const QFont &police() const { return m_police; }

    // Height at a width, unlimited height, rounded up; 0 for an empty text.
    double hauteur(double largeur) const;
    // The bottom of each line at a width, rounded up, top to bottom.
    QList<double> finsDeLignes(double largeur) const;
    // The widest line, on one line each.
    double largeurNaturelle() const;
    // The offset that centres capital letters in the line box, also applied when drawing.
    double decalage() const;
    // Draws into the rectangle (its top-left corner and width; lines below its height are cut
    // only by the caller's clip).
    void dessiner(QPainter &p, const QRectF &r) const;

private:
    struct Paragraphes;
    QTextDocument &document(double largeur) const;
    const Paragraphes &paragraphes(double largeur) const;
    // The text as drawn at a width: cut with an ellipsis when it must stay on one line.
    QString texteAffiche(double largeur) const;

    QString m_texte;
    QFont m_police;
    Qt::Alignment m_aligne = Qt::AlignLeft;
    double m_interligne = 0;
    bool m_tronque = false;
    bool m_riche = false;
    std::shared_ptr<QTextDocument> m_document;
    mutable double m_largeur = -1;
    // The plain text's lines at the last width asked, shared by the copies of this text.
    std::shared_ptr<Paragraphes> m_paragraphes;
};
