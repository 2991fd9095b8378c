/*
 * Gives interface status codes and the automation language's run-time errors one signed 32-bit
 * type, so that a single Error can carry either kind. Codes with the top bit set are negative and
 * run-time errors are small positive numbers, which is how Error::numberText chooses between
 * hexadecimal and decimal.
 */
#pragma once

#include <cstdint>

namespace com {

using HRESULT = int32_t;

// The cast keeps the bits and changes the sign: 0x80004005 becomes -2147467259.
constexpr HRESULT hr(uint32_t v) { return static_cast<HRESULT>(v); }

constexpr HRESULT S_OK = 0;
// Not negative, yet different from S_OK: Ptr::query compares with S_OK and would return an empty
// pointer for it.
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = hr(0x80004001);
constexpr HRESULT E_NOINTERFACE = hr(0x80004002);
constexpr HRESULT E_POINTER = hr(0x80004003);
constexpr HRESULT E_FAIL = hr(0x80004005);
constexpr HRESULT E_UNEXPECTED = hr(0x8000FFFF);
constexpr HRESULT E_OUTOFMEMORY = hr(0x8007000E);
constexpr HRESULT E_INVALIDARG = hr(0x80070057);
constexpr HRESULT CLASS_E_NOAGGREGATION = hr(0x80040110);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = hr(0x80040111);
constexpr HRESULT REGDB_E_CLASSNOTREG = hr(0x80040154);
constexpr HRESULT SELFREG_E_CLASS = hr(0x80040201);
constexpr HRESULT CO_E_DLLNOTFOUND = hr(0x800401F8);
constexpr HRESULT CO_E_ERRORINDLL = hr(0x800401F9);
constexpr HRESULT CO_E_CLASSSTRING = hr(0x800401F3);

// Run-time error numbers of the automation language, raised as plain numbers.
namespace vberr {
// These values are positive, so a test for a negative HRESULT does not recognise them as errors.
constexpr HRESULT InvalidProcedureCall = 5;
constexpr HRESULT Overflow = 6;
constexpr HRESULT OutOfMemory = 7;
constexpr HRESULT SubscriptOutOfRange = 9;
constexpr HRESULT TypeMismatch = 13;
constexpr HRESULT BadFileNameOrNumber = 52;
constexpr HRESULT FileNotFound = 53;
constexpr HRESULT BadFileMode = 54;
constexpr HRESULT FileAlreadyOpen = 55;
constexpr HRESULT DeviceIOError = 57;
constexpr HRESULT FileAlreadyExists = 58;
constexpr HRESULT DiskFull = 61;
constexpr HRESULT InputPastEndOfFile = 62;
constexpr HRESULT TooManyFiles = 67;
constexpr HRESULT DeviceUnavailable = 68;
constexpr HRESULT PermissionDenied = 70;
constexpr HRESULT DiskNotReady = 71;
constexpr HRESULT PathFileAccessError = 75;
constexpr HRESULT PathNotFound = 76;
constexpr HRESULT ObjectNotSet = 91;
constexpr HRESULT ObjectRequired = 424;
constexpr HRESULT ObjectDoesNotSupportMethod = 438;
} // namespace vberr

} // namespace com
