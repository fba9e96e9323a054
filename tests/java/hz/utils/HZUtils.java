package hz.utils;

import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

/**
 * The platform side of the bridge as the tests play it: the three static methods the native
 * core calls, and the two native entries it answers through.
 *
 * Every request is recorded (method, action, tag, text, thread). Text requests are answered
 * from a table by action (null when the table has no entry, as a platform side without an
 * answer would). Callback requests with a table answer queue a call of cppcallback(tag,
 * answer, action); runQueuedCallbacks() makes those calls on the thread that calls it, the way
 * the phone posts its answers to the main-loop thread between frames.
 */
public final class HZUtils {
    private HZUtils() {}

    public static native void cppcallback(int code, String text, int action);

    public static native String javaActionRetString(int code);

    /** The library's initialisation entry, called by the activity once the library is loaded. */
    public static native void nativeInit(Object activity);

    private static final class Request {
        final String method;
        final int action;
        final int tag;
        final String text;
        final Thread thread;

        Request(String method, int action, int tag, String text) {
            this.method = method;
            this.action = action;
            this.tag = tag;
            this.text = text;
            this.thread = Thread.currentThread();
        }
    }

    /** A request with this action makes the platform side throw, as a broken one would. */
    public static final int THROWING_ACTION = 9999;

    private static final List<Request> requests = new ArrayList<>();
    private static final Map<Integer, String> textAnswers = new HashMap<>();
    private static final Map<Integer, String> callbackAnswers = new HashMap<>();
    private static final ArrayDeque<Runnable> queuedCallbacks = new ArrayDeque<>();

    // --- called by the native core ----------------------------------------------------------

    public static void cpp_actionvoid(int action, String text) {
        requests.add(new Request("cpp_actionvoid", action, 0, text));
        if (action == THROWING_ACTION) throw new IllegalStateException("platform side failed");
    }

    public static void cpp_actionvoid_callback(int action, int tag, String text) {
        requests.add(new Request("cpp_actionvoid_callback", action, tag, text));
        if (action == THROWING_ACTION) throw new IllegalStateException("platform side failed");
        final String answer = callbackAnswers.get(action);
        if (answer != null) queuedCallbacks.add(() -> cppcallback(tag, answer, action));
    }

    public static String cpp_action_retstring(int action, String text) {
        requests.add(new Request("cpp_action_retstring", action, 0, text));
        if (action == THROWING_ACTION) throw new IllegalStateException("platform side failed");
        return textAnswers.get(action);
    }

    // --- driven by the test -----------------------------------------------------------------

    public static void reset() {
        requests.clear();
        textAnswers.clear();
        callbackAnswers.clear();
        queuedCallbacks.clear();
    }

    public static void setTextAnswer(int action, String answer) {
        textAnswers.put(action, answer);
    }

    public static void setCallbackAnswer(int action, String answer) {
        callbackAnswers.put(action, answer);
    }

    /** Runs the queued cppcallback calls on the calling thread; returns how many ran. */
    public static int runQueuedCallbacks() {
        int count = 0;
        while (!queuedCallbacks.isEmpty()) {
            queuedCallbacks.poll().run();
            ++count;
        }
        return count;
    }

    public static int requestCount() {
        return requests.size();
    }

    public static String requestMethod(int index) {
        return requests.get(index).method;
    }

    public static int requestAction(int index) {
        return requests.get(index).action;
    }

    public static int requestTag(int index) {
        return requests.get(index).tag;
    }

    public static String requestText(int index) {
        return requests.get(index).text;
    }

    /** The request's text as UTF-16 code units, "U+0041 U+D83D ...", independent of any native conversion. */
    public static String requestTextUnits(int index) {
        StringBuilder units = new StringBuilder();
        String text = requests.get(index).text;
        for (int i = 0; i < text.length(); ++i) {
            if (i > 0) units.append(' ');
            units.append(String.format("U+%04X", (int) text.charAt(i)));
        }
        return units.toString();
    }

    /** Whether the request came on the thread that calls this. */
    public static boolean requestOnCallingThread(int index) {
        return requests.get(index).thread == Thread.currentThread();
    }
}
