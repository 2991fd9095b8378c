/*
 * Checks that the host's data classes can be created through the class registry and answer for the
 * interface expected of them. A table pairs each ProgID with its class id and an interface id, and
 * one loop creates an object by either key and queries it.
 */
#include "host/services/HostLibrary.h"
#include "hostapi/ICallBack.h"
#include "hostapi/IElementFilter.h"
#include "hostapi/IElementInfo.h"
#include "hostapi/IHostTestContainer.h"
#include "hostapi/IHostTestElement.h"
#include "hostapi/ILimitList.h"
#include "hostapi/IMtiData.h"
#include "hostapi/IMtiDataList.h"
#include "hostapi/IMtiLocator.h"
#include "hostapi/IStandard.h"
#include "hostapi/IStandards.h"
#include "hostapi/ITestContainer.h"
#include "hostapi/ITestSetup.h"
#include "platform/ClassRegistry.h"

#include <gtest/gtest.h>

namespace {

// One expectation: both keys must lead to an object that supports iid. A class with two interfaces
// to check takes two rows, as the test container does.
struct ClassCase {
    const char* progId;
    com::Guid clsid;
    com::Guid iid;
};

// Every creatable data class, by ProgID and by class id, with the interface the host uses.
TEST(Registration, EveryDataClassIsCreatable)
{
    hostobjects::load();
    const ClassCase cases[] = {
        {"Quorin.HostTestElement", CLSID_CHostTestElement, IHostTestElement::iid},
        {"Quorin.HostTestContainer", CLSID_CHostTestContainer, IHostTestContainer::iid},
        {"Quorin.HostTestContainer", CLSID_CHostTestContainer, ITestContainer::iid},
        {"Quorin.Standards", CLSID_CStandards, IStandards::iid},
        {"Quorin.Standard", CLSID_CStandard, IStandard::iid},
        {"Quorin.LimitList", CLSID_CLimitList, ILimitList::iid},
        {"Quorin.ElementInfo", CLSID_CElementInfo, IElementInfo::iid},
        {"Quorin.ElementFilter", CLSID_CElementFilter, IElementFilter::iid},
        {"Quorin.MtiData", CLSID_CMtiData, IMtiData::iid},
        {"Quorin.MtiDataList", CLSID_CMtiDataList, IMtiDataList::iid},
        {"Quorin.MlcService", CLSID_CMlcService, IMtiLocator::iid},
        {"Quorin.TestSetup", CLSID_CTestSetup, ITestSetup::iid},
        {"Quorin.CallBack", CLSID_CCallBack, ICallBack::iid},
    };
    for (const ClassCase& c : cases) {
        for (const com::Unknown& object :
            {com::ClassRegistry::create(QString::fromLatin1(c.progId)), com::ClassRegistry::create(c.clsid)}) {
            // Stops the test on a null object, which the query below would otherwise dereference.
            ASSERT_TRUE(object) << c.progId;
            void* out = nullptr;
            EXPECT_EQ(object->QueryInterface(c.iid, &out), com::S_OK) << c.progId;
            // A successful QueryInterface hands over a reference, which must be released here; out
            // stays null when the query fails.
            if (out) static_cast<com::IUnknown*>(out)->Release();
        }
    }
}

} // namespace
