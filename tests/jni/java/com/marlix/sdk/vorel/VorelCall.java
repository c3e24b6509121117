package com.marlix.sdk.vorel;

public class VorelCall {
    public static void eval(String method, String json) {}
    public static void regBytes(String key, byte[] bytes) {}
    public static int isMethodSupport(String method) { return 0; }
    public static native void handleMethodResult(String text);
}
