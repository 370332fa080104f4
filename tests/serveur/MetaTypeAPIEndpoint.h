#pragma once

#include "APIEndpoint.h"

#include <QMetaType>

// The endpoint as a column of test data, declared once for the folder's tests.
Q_DECLARE_METATYPE(APIEndpoint)
