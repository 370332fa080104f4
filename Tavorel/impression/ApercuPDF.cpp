/*
 * Shows PDF bytes in a multi-page view that fills the widget, through an in-memory buffer the
 * document keeps reading after the load call.
 */
#include "impression/ApercuPDF.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfView>
#include <QVBoxLayout>

ApercuPDF::ApercuPDF(QWidget *parent) : QWidget(parent)
{
    m_document = new QPdfDocument(this);
    m_vue = new QPdfView(this);
    m_vue->setDocument(m_document);
    m_vue->setZoomMode(QPdfView::ZoomMode::FitInView);
    m_vue->setPageMode(QPdfView::PageMode::MultiPage);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_vue);
}

ApercuPDF::~ApercuPDF()
{
    // The document stops reading the buffer before the buffer goes.
    m_document->close();
}

void ApercuPDF::definirDonnees(const QByteArray &data)
{
    if (m_tampon && data == m_donnees)
        return;
    // The old buffer points at m_donnees, so the document lets go of it and it is deleted before
    // those bytes are overwritten.
    m_document->close();
    delete m_tampon;
    m_donnees = data;
    m_tampon = new QBuffer(&m_donnees, this);
    m_tampon->open(QIODevice::ReadOnly);
    m_document->load(m_tampon);
    ++m_chargements;
}

#include "moc_ApercuPDF.cpp"
