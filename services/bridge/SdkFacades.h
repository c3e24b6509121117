#pragma once

// Builds the bridge singletons (NativeCall, AuthSupport, DataAnalyzeSupport,
// PurchaseSupport, SocialSupport), so each has its events registered before
// any answer can arrive. Runs once during static initialisation of every
// program that uses the bridge; calling it again does nothing new.
void ensureSdkFacades();
