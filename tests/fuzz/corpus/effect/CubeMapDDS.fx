string description = "A mirror: the surface reflects the six sides of the cube map around it.";

// The first texture is a cube map (.dds); the reflected view direction reads it.
float4x4 WorldViewProjection;
float4x4 World;
float4x4 WorldInverseTranspose;
float4 LightPos;
float4 EyePos;
float4 AmbientCol;
float4 DiffuseCol;
float4 SpecularCol;
float Power;

texture MyTexture0;
samplerCUBE Environment = sampler_state
{
    Texture = <MyTexture0>;
    MinFilter = Linear;
    MagFilter = Linear;
    MipFilter = Linear;
    AddressU = Clamp;
    AddressV = Clamp;
};

struct LIT_VERTEX
{
    float4 Position : POSITION;
    float2 UV : TEXCOORD0;
    float3 Normal : TEXCOORD1;
    float3 ToLight : TEXCOORD2;
    float3 ToEye : TEXCOORD3;
    float3 Tangent : TEXCOORD4;
};

// Lighting happens in world space, per pixel.
LIT_VERTEX Light(float4 position, float3 normal, float2 uv, float3 tangent)
{
    LIT_VERTEX o;
    float3 worldPos = mul(position, World).xyz;
    o.Position = mul(position, WorldViewProjection);
    o.UV = uv;
    o.Normal = mul(normal, (float3x3)WorldInverseTranspose);
    o.Tangent = mul(tangent, (float3x3)WorldInverseTranspose);
    o.ToLight = LightPos.xyz - worldPos;
    o.ToEye = EyePos.xyz - worldPos;
    return o;
}

LIT_VERTEX LitVS(float4 position : POSITION, float3 normal : NORMAL, float2 uv : TEXCOORD0, float3 tangent : TANGENT)
{
    return Light(position, normal, uv, tangent);
}

// Ambient plus diffuse light of light 0 (alpha from the material).
float4 DiffuseLight(float3 n, float3 toLight)
{
    float4 light = AmbientCol + DiffuseCol * saturate(dot(n, normalize(toLight)));
    light.a = DiffuseCol.a;
    return light;
}

// The highlight of light 0.
float3 Highlight(float3 n, float3 toLight, float3 toEye)
{
    float3 l = normalize(toLight);
    float3 h = normalize(l + normalize(toEye));
    return dot(n, l) > 0 ? SpecularCol.rgb * pow(saturate(dot(n, h)), max(Power, 1)) : float3(0, 0, 0);
}

float4 MirrorPS(LIT_VERTEX i) : COLOR
{
    float3 r = reflect(-normalize(i.ToEye), normalize(i.Normal));
    return float4(texCUBE(Environment, r).rgb * DiffuseCol.rgb, DiffuseCol.a);
}

technique CubeMirror
{
    pass P0
    {
        VertexShader = compile vs_2_0 LitVS();
        PixelShader = compile ps_2_0 MirrorPS();
    }
}
