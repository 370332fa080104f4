#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

// A question with two answers in a box modal to the window, opened with open() and awaited;
// true only for `oui`, false too when the window goes before an answer.
QCoro::Task<bool> confirmer(QPointer<QWidget> fenetre, QString titre, QString message, QString oui,
                            QString non);

// "Remise existante": the server's question when a deposit names a reference already used;
// true to merge the deposit into it.
QCoro::Task<bool> demanderFusion(QPointer<QWidget> fenetre, QString question);
