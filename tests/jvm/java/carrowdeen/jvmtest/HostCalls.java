package carrowdeen.jvmtest;

import java.lang.reflect.Method;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/** Every call the game library made into the host classes, in order. */
public final class HostCalls {
    /** One recorded host call. The signature is derived from the Java declaration. */
    public static final class Call {
        public final String className;
        public final String method;
        public final String signature;
        public final List<Object> args;

        Call(String className, String method, String signature, List<Object> args) {
            this.className = className;
            this.method = method;
            this.signature = signature;
            this.args = args;
        }

        @Override
        public String toString() {
            return className + "." + method + signature + " " + describe(args);
        }
    }

    private static final List<Call> calls = new ArrayList<>();
    private static long total = 0;
    /** When set, the next host call of this name throws after being recorded. */
    public static String throwOn = null;
    /** Recording can be switched off for the long loops (only counted then). */
    public static boolean keep = true;

    private HostCalls() {}

    public static void record(Class<?> owner, String method, Object... args) {
        ++total;
        if (keep) {
            calls.add(new Call(owner.getName(), method, signatureOf(owner, method),
                               new ArrayList<>(Arrays.asList(copy(args)))));
        }
        if (method.equals(throwOn)) {
            throwOn = null;
            throw new IllegalStateException("host method " + method + " failed on purpose");
        }
    }

    public static List<Call> take() {
        List<Call> out = new ArrayList<>(calls);
        calls.clear();
        return out;
    }

    public static long total() {
        return total;
    }

    /** The JNI type signature of the only static method of that name. */
    static String signatureOf(Class<?> owner, String name) {
        for (Method m : owner.getDeclaredMethods()) {
            if (m.getName().equals(name)) {
                StringBuilder sb = new StringBuilder("(");
                for (Class<?> p : m.getParameterTypes()) {
                    sb.append(descriptor(p));
                }
                return sb.append(')').append(descriptor(m.getReturnType())).toString();
            }
        }
        return "?";
    }

    static String descriptor(Class<?> c) {
        if (c.isArray()) {
            return "[" + descriptor(c.getComponentType());
        }
        if (c == void.class) return "V";
        if (c == boolean.class) return "Z";
        if (c == int.class) return "I";
        if (c == long.class) return "J";
        return "L" + c.getName().replace('.', '/') + ";";
    }

    private static Object[] copy(Object[] args) {
        Object[] out = new Object[args.length];
        for (int i = 0; i < args.length; ++i) {
            out[i] = args[i] instanceof String[] ? Arrays.asList(((String[]) args[i]).clone()) : args[i];
        }
        return out;
    }

    static String describe(List<Object> args) {
        StringBuilder sb = new StringBuilder("[");
        for (int i = 0; i < args.size(); ++i) {
            if (i > 0) sb.append(", ");
            Object a = args.get(i);
            sb.append(a instanceof String ? "\"" + a + "\"" : a instanceof Long ? a + "L" : String.valueOf(a));
        }
        return sb.append(']').toString();
    }
}
