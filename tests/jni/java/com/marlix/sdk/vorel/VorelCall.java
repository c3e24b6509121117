package com.marlix.sdk.vorel;

import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

// Test double of the maker's SDK class: records what the native side calls
// and answers some methods the way the SDK does, from a Java thread of its own.
public class VorelCall {
    private static final List<String> calls = new ArrayList<>();
    private static final Map<String, byte[]> blocks = new HashMap<>();
    private static Thread lastAnswerThread;

    public static synchronized void eval(String method, String json) {
        calls.add(method + "|" + json);
        if (method.equals("purchase")) {
            answerLater("{\"type\":\"purchase\",\"result\":"
                    + quote("{\"errorCode\":\"0\",\"order\":\"J-1\",\"type\":\"5\"}") + "}");
        } else if (method.equals("echo")) {
            // The call's JSON comes back as the result, so texts make a round trip.
            answerLater("{\"type\":\"echo\",\"result\":" + quote(json) + "}");
        } else if (method.equals("nullAnswer")) {
            answerLater(null);
        } else if (method.equals("throw")) {
            throw new IllegalStateException("asked to throw");
        }
    }

    public static synchronized void regBytes(String key, byte[] bytes) {
        blocks.put(key, bytes.clone());
    }

    public static int isMethodSupport(String method) {
        if (method.equals("purchase")) return 1;
        if (method.equals("share")) return 7;
        return 0;
    }

    public static native void handleMethodResult(String text);

    // Read by the test.
    public static synchronized int callCount() { return calls.size(); }
    public static synchronized String call(int index) { return calls.get(index); }
    public static synchronized byte[] block(String key) { return blocks.get(key); }
    public static synchronized void reset() { calls.clear(); blocks.clear(); }
    public static boolean answeredFromAnotherThread() throws InterruptedException {
        Thread t;
        synchronized (VorelCall.class) { t = lastAnswerThread; }
        if (t == null) return false;
        t.join();
        return t != Thread.currentThread();
    }

    private static void answerLater(final String text) {
        Thread t = new Thread(() -> handleMethodResult(text), "sdk-answer");
        lastAnswerThread = t;
        t.start();
    }

    private static String quote(String s) {
        StringBuilder out = new StringBuilder("\"");
        for (int i = 0; i < s.length(); i++) {
            char c = s.charAt(i);
            switch (c) {
                case '"': out.append("\\\""); break;
                case '\\': out.append("\\\\"); break;
                case '\n': out.append("\\n"); break;
                case '\t': out.append("\\t"); break;
                case '\r': out.append("\\r"); break;
                default:
                    if (c < 0x20) out.append(String.format("\\u%04x", (int) c));
                    else out.append(c);
            }
        }
        return out.append('"').toString();
    }
}
