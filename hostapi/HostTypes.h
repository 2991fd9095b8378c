#pragma once

// Common includes and forward declarations of the host's interfaces.

#include "platform/Com.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <cstdint>
#include <optional>

class QWidget;

using com::Ptr;

class IXmlDocument;
class IXmlElement;
class IXmlNodeList;
class IXmlFile;
class ILoadContext;
class IReport;
class IReportFont;
class ITestElement;
class ITestContainer;
class ITestSetup;
class IElementInfo;
class IElementFilter;
class IConfigData;
class ILimitData;
class IResultData;
class IMeasurement;
class IStandards;
class IStandard;
class ILimitList;
class ILimit;
class IMtiDataList;
class IMtiData;
class ICallBack;
class IDialog;
class ICustomControl;
class ISetup;

// The host's "Option" and "Context" arguments that the plug-in only passes on.
using HostObject = com::Unknown;
