#pragma once

#include "TestSupport.h"
#include "host/services/HostLibrary.h"
#include "hostapi/Host.h"

#include <gtest/gtest.h>

#include <functional>

// Each test starts with fresh global service objects.
class HostServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hostobjects::load();
        host::releaseGlobals();
    }
    void TearDown() override { host::releaseGlobals(); }
};

// Runs body and returns the automation error it raised; fails the test when it raised none.
inline com::Error errorOf(const std::function<void()>& body)
{
    try {
        body();
    } catch (const com::Error& e) {
        return e;
    }
    ADD_FAILURE() << "no error was raised";
    return {};
}
