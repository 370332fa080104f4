#pragma once

class QWidget;

// The first window of the application until the login and management windows take its place.
QWidget *creerFenetreDemarrage();
