# An independent Modbus/TCP client reading holding registers for the window tests:
#   pymodbus_read_regs.py <port> <address> <count>
# Prints the registers of unit 1 from the address, in decimal, separated by blanks.
import sys

from pymodbus.client import ModbusTcpClient


def main():
    port, address, count = (int(a, 0) for a in sys.argv[1:4])
    client = ModbusTcpClient("127.0.0.1", port=port)
    if not client.connect():
        sys.exit("cannot connect to port %d" % port)
    reply = client.read_holding_registers(address, count, slave=1)
    client.close()
    if reply.isError():
        sys.exit("read failed: %s" % reply)
    print(" ".join(str(r) for r in reply.registers))


if __name__ == "__main__":
    main()
